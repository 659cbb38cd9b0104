// The assisted mode's chunk handler: every chunk the caster link receives in assisted mode goes
// through the reply line into the assistance store. Once the caster starts repeating its set the
// handler starts its end-of-set timer ("AssistedDisconnectTimer", 10 s), which it owns; the
// timer's tick ends the reception.
#pragma once

#include "assist/AssistStore.h"
#include "assist/AssistedPageView.h"
#include "binr/BinrFrameReader.h"
#include "stream/StreamPage.h"
#include "platform/OperatorLogView.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class AssistedChunkHandler : public StreamPage {
public:
    static constexpr std::chrono::milliseconds kEndOfSetWait{10000};

    // `endReception` closes the caster connection for good (the caster link's end of reception);
    // the end-of-set timer comes from `scheduler`.
    AssistedChunkHandler(AssistedPageView& page, OperatorLogView& log, Scheduler& scheduler, AssistStore& store,
                         BinrFrameReader& casterReader, std::function<void()> endReception);

    // Logs the chunk as a hex dump and feeds it to the store; starts the end-of-set timer when
    // the set repeats.
    void handleChunk(std::span<const std::uint8_t> chunk) override;
    // The end-of-set timer's tick: "Get all data", the reception ends, the timer stops.
    void endReceptionAfterSet();
    // Runs at the end-of-set timer's tick, before "Get all data": the set is complete.
    void onSetComplete(std::function<void()> listener) { setCompleteListeners_.push_back(std::move(listener)); }
    // At an operator connect: the store waits for a new set and the page's indicators go dark.
    void resetAtConnect() override;
    // At the operator's disconnect.
    void StopAtDisconnect();

private:
    AssistedPageView& page_;
    OperatorLogView& log_;
    AssistStore& store_;
    BinrFrameReader& casterReader_;
    std::function<void()> endReception_;
    std::vector<std::function<void()>> setCompleteListeners_;
    std::unique_ptr<ScheduledTimer> endOfSet_;
};

// The assisted mode's chunk handler: every chunk the caster link receives in assisted mode goes
// through the reply line into the assistance store. Once the caster starts repeating its set the
// handler starts the page's end-of-set timer, which it owns; the timer's tick ends the reception.
#pragma once

#include "assist/AssistStore.h"
#include "assist/AssistedPageView.h"
#include "binr/BinrFrameReader.h"
#include "stream/StreamPage.h"
#include "platform/OperatorLogView.h"

#include <cstdint>
#include <functional>
#include <span>

class AssistedChunkHandler : public StreamPage {
public:
    // `endReception` closes the caster connection for good (the caster link's end of reception).
    AssistedChunkHandler(AssistedPageView& page, OperatorLogView& log, AssistStore& store,
                         BinrFrameReader& casterReader, std::function<void()> endReception);

    // Logs the chunk as a hex dump and feeds it to the store; starts the end-of-set timer when
    // the set repeats.
    void handleChunk(std::span<const std::uint8_t> chunk) override;
    // The end-of-set timer's tick: "Get all data", the reception ends, the timer stops.
    void endReceptionAfterSet();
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
};

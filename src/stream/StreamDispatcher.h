// Hands every received chunk to the page of the current stream mode, then to the observers
// (the stream monitor). The mode is given when the operator changes it; a chunk that holds the
// caster's "SOURCETABLE 200 OK" goes to the log only. The pages are registered here per mode,
// and reset together when a reception starts.
#pragma once

#include "stream/StreamPage.h"
#include "platform/OperatorLogView.h"
#include "platform/StreamMode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class StreamDispatcher {
public:
    static constexpr std::size_t kChunkSize = 256;

    // `showModePage` brings the page of the mode a chunk arrived in to the front.
    StreamDispatcher(std::function<void(StreamMode)> showModePage, OperatorLogView& log)
        : showModePage_(std::move(showModePage)), log_(log) {}

    // The page of a stream mode, which outlives the dispatcher; a mode without one drops its chunks.
    void setPage(StreamMode mode, StreamPage& page);
    // The mode chunks are received in from now on; nothing is dispatched without one. A page
    // that takes over the stream restarts its reading.
    void setMode(std::optional<StreamMode> mode);
    std::optional<StreamMode> mode() const { return mode_; }
    // Sees every chunk that went to a mode's page, after the page, with the mode. It must not
    // change what the pages see.
    using ChunkObserver = std::function<void(StreamMode mode, std::span<const std::uint8_t> chunk)>;
    void addChunkObserver(ChunkObserver observer) { observers_.push_back(std::move(observer)); }
    // Runs as each chunk arrives, whatever the mode (the DIFF indicators' ageing).
    void addArrivalAction(std::function<void()> action) { arrivalActions_.push_back(std::move(action)); }

    // Every page's reset, in the order of the modes.
    void resetPagesAtConnect();
    void resetPagesAfterConnect();

    // One received chunk; bytes beyond kChunkSize are not dispatched.
    void dispatchChunk(std::span<const std::uint8_t> chunk);

private:
    std::function<void(StreamMode)> showModePage_;
    OperatorLogView& log_;
    std::array<StreamPage*, 4> pages_{};
    std::optional<StreamMode> mode_;
    std::vector<ChunkObserver> observers_;
    std::vector<std::function<void()>> arrivalActions_;
    std::array<std::uint8_t, kChunkSize> workBuffer_{};
};

// A stream page without a window: it hands every chunk of its stream mode to a function (the
// recording file, the stream monitor), so a command takes the stream exactly as the window's
// pages do.
#pragma once

#include "stream/StreamPage.h"

#include <functional>
#include <utility>

class ChunkSink final : public StreamPage {
public:
    using Take = std::function<void(std::span<const std::uint8_t> chunk)>;
    explicit ChunkSink(Take take) : take_(std::move(take)) {}

    void handleChunk(std::span<const std::uint8_t> chunk) override { take_(chunk); }

private:
    Take take_;
};

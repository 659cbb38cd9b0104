// One page of the main window as the stream dispatcher sees it: the handler of one stream mode.
// It takes every chunk received in its mode and resets what it shows when a reception starts.
#pragma once

#include <cstdint>
#include <span>

class StreamPage {
public:
    virtual ~StreamPage() = default;

    // One chunk of the stream, at most 256 bytes. The bytes lie at the start of the
    // dispatcher's 256-byte work buffer, whose bytes past the chunk are zero.
    virtual void handleChunk(std::span<const std::uint8_t> chunk) = 0;
    // At every operator connect whose input is usable, before the connection is opened.
    virtual void resetAtConnect() {}
    // Once an operator connect has succeeded, or a playback has started.
    virtual void resetAfterConnect() {}
    // The stream mode changed to this page's: the bytes it gets next do not follow the last it
    // got, so nothing begun then may be completed with them.
    virtual void restartReading() {}
};

// One recording being played: hands out the bytes its pace has made due since the playback
// started, by the injected clock, a piece at a time.
#pragma once

#include "platform/Clock.h"
#include "playback/PlaybackPacer.h"

#include <cstdint>
#include <vector>

class Playback {
public:
    // The playback starts now, by `clock`, which outlives it; `pacer` was made for `recording`.
    Playback(std::vector<std::uint8_t> recording, PlaybackPacer pacer, const Clock& clock);

    // Copies up to `capacity` due bytes not yet given into `into`: their count, 0 when none is
    // due yet, -1 once the whole recording has been given.
    int next(std::uint8_t* into, int capacity);

    bool pacedByEpochs() const { return pacer_.pacedByEpochs(); }

private:
    std::vector<std::uint8_t> recording_;
    PlaybackPacer pacer_;
    const Clock& clock_;
    std::chrono::system_clock::time_point start_;
    std::size_t given_ = 0;
};

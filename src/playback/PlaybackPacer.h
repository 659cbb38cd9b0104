// How much of a recording is due how long after its playback started. At the recording's rate an
// RTCM 3 recording is paced by its observation epochs (found by EpochScan): everything before an
// epoch's first message is due when the time since the first epoch has passed, so a 1 Hz stream
// plays at 1 Hz whatever its size. A recording without epochs (RTCM 2, BINR) plays at a chosen
// byte rate. As fast as possible, all of it is due at once (the receive pump still hands it on in
// chunks).
#pragma once

#include "playback/EpochScan.h"

#include <chrono>
#include <cstddef>
#include <vector>

class PlaybackPacer {
public:
    enum class Pace { RecordingRate, AsFastAsPossible };
    static constexpr std::chrono::milliseconds kLongestWait = EpochScan::kLongestWait;

    // A recording of `size` bytes whose epochs are `steps` (ignored as fast as possible);
    // `bytesPerSecond` (at least 1) paces one without epochs at the recording's rate.
    PlaybackPacer(std::size_t size, Pace pace, int bytesPerSecond, std::vector<EpochScan::Step> steps);

    // Bytes from the recording's start that are due `elapsed` after the playback started.
    std::size_t dueAfter(std::chrono::milliseconds elapsed) const;
    // True when the recording's own epochs set the pace.
    bool pacedByEpochs() const { return pace_ == Pace::RecordingRate && !steps_.empty(); }
    std::size_t size() const { return size_; }

private:
    Pace pace_;
    int bytesPerSecond_;
    std::size_t size_;
    std::vector<EpochScan::Step> steps_;
};

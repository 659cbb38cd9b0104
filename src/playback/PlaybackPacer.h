// How much of a recording is due how long after its playback started. At the recording's rate an
// RTCM 3 recording is paced by its observation epochs: everything before an epoch's first
// message is due when the time since the first epoch has passed, so a 1 Hz stream plays at 1 Hz
// whatever its size. A recording without epochs (RTCM 2, BINR) plays at a chosen byte rate. As
// fast as possible, all of it is due at once (the receive pump still hands it on in chunks).
// Epochs of different constellations may arrive slightly out of order; time never runs back.
// A jump between epochs longer than a minute (a pause in the recording, a restarted station)
// waits one minute at most.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class PlaybackPacer {
public:
    enum class Pace { RecordingRate, AsFastAsPossible };
    static constexpr std::chrono::milliseconds kLongestWait{60'000};

    // `bytesPerSecond` (at least 1) paces a recording without epochs at the recording's rate.
    PlaybackPacer(const std::vector<std::uint8_t>& recording, Pace pace, int bytesPerSecond);

    // Bytes from the recording's start that are due `elapsed` after the playback started.
    std::size_t dueAfter(std::chrono::milliseconds elapsed) const;
    // True when the recording's own epochs set the pace.
    bool pacedByEpochs() const { return pace_ == Pace::RecordingRate && !steps_.empty(); }
    std::size_t size() const { return size_; }

private:
    // An epoch's first message: where it starts, and when it is due.
    struct Step {
        std::size_t offset;
        std::chrono::milliseconds at;
    };

    Pace pace_;
    int bytesPerSecond_;
    std::size_t size_;
    std::vector<Step> steps_;
};

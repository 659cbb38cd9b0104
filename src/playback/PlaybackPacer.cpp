/*
 * Maps elapsed time to a total byte count, not an increment, by one of three rules: everything at
 * once, a byte rate, or a lookup in the epoch steps.
 */
#include "playback/PlaybackPacer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

PlaybackPacer::PlaybackPacer(std::size_t size, Pace pace, int bytesPerSecond, std::vector<EpochScan::Step> steps)
    : pace_(pace), bytesPerSecond_(std::max(1, bytesPerSecond)), size_(size) {
    if (pace_ == Pace::RecordingRate) steps_ = std::move(steps);
}

std::size_t PlaybackPacer::dueAfter(std::chrono::milliseconds elapsed) const {
    if (pace_ == Pace::AsFastAsPossible) return size_;
    if (steps_.empty()) {
        // Time before the start counts as 0. At 500 bytes per second, 1500 ms make 750 bytes due,
        // capped at the recording's size.
        const auto due = std::max<std::int64_t>(0, elapsed.count()) * bytesPerSecond_ / 1000;
        return static_cast<std::size_t>(std::min<std::int64_t>(due, static_cast<std::int64_t>(size_)));
    }
    // Finds the first step later than `elapsed`, which needs the steps sorted by time. With steps
    // at 0 and 1000 ms, 999 ms gives the second step's offset, and 1000 ms gives the whole
    // recording.
    const auto next =
        std::upper_bound(steps_.begin(), steps_.end(), elapsed,
                         [](std::chrono::milliseconds time, const EpochScan::Step& step) { return time < step.at; });
    return next == steps_.end() ? size_ : next->offset;
}

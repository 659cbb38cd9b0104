/*
 * Turns the time since construction into a total of bytes due and copies out what lies between
 * that total and given_, the count already handed over. The caller polls next() until it returns
 * -1.
 */
#include "playback/Playback.h"

#include <algorithm>
#include <cstring>
#include <utility>

Playback::Playback(std::vector<std::uint8_t> recording, PlaybackPacer pacer, const Clock& clock)
    : recording_(std::move(recording)), pacer_(std::move(pacer)), clock_(clock), start_(clock.utcNow()) {}

int Playback::next(std::uint8_t* into, int capacity) {
    if (given_ >= recording_.size()) return -1;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.utcNow() - start_);
    const std::size_t due = pacer_.dueAfter(elapsed);
    // The system clock can be set back, leaving due below given_. The unsigned difference would
    // then wrap to a huge count, so it is taken as 0.
    const std::size_t count =
        std::min(due > given_ ? due - given_ : 0, static_cast<std::size_t>(std::max(0, capacity)));
    if (count > 0) std::memcpy(into, recording_.data() + given_, count);
    given_ += count;
    return static_cast<int>(count);
}

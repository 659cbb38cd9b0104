/*
 * Feeds a recording to the framer in slices; the framer hands each frame to Steps, which notes
 * where a new epoch begins and when it is due.
 */
#include "playback/EpochScan.h"

#include "playback/EpochStamp.h"

#include <algorithm>

EpochScan::EpochScan(std::vector<std::uint8_t> recording) : recording_(std::move(recording)) {}

bool EpochScan::advance(std::size_t bytes) {
    const std::size_t count = std::min(bytes, recording_.size() - scanned_);
    framer_.feed(recording_.data() + scanned_, count);
    scanned_ += count;
    return done();
}

void EpochScan::Steps::rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) {
    // Leaves out the 3-byte RTCM 3 header and the 3-byte checksum.
    const std::optional<std::int64_t> epoch = epochOfDay(frame + 3, size - 6);
    if (!epoch) return;
    if (!latestEpoch_) {
        latestEpoch_ = epoch;
        found.push_back({static_cast<std::size_t>(offset), time_});
        return;
    }
    // The nearest way round the day from the latest epoch; an earlier one is a late message.
    std::int64_t step = (*epoch - *latestEpoch_) % kMillisecondsPerDay;
    if (step > kMillisecondsPerDay / 2) step -= kMillisecondsPerDay;
    // Across midnight, 86,399,000 to 1,000 gives -86,398,000, which becomes a step of 2,000.
    if (step < -kMillisecondsPerDay / 2) step += kMillisecondsPerDay;
    if (step <= 0) return;
    latestEpoch_ = epoch;
    // latestEpoch_ has taken the whole jump; only the time is capped, so a 90 s gap adds 60 s.
    time_ += std::min(std::chrono::milliseconds(step), kLongestWait);
    found.push_back({static_cast<std::size_t>(offset), time_});
}

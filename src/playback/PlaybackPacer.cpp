#include "playback/PlaybackPacer.h"

#include "monitor/Rtcm3Framer.h"
#include "playback/EpochStamp.h"

#include <algorithm>
#include <optional>

namespace {

// Collects the start of every frame whose epoch is later than every epoch before it, with the
// time since the first epoch.
class EpochSteps final : public Rtcm3Framer::Sink {
public:
    struct Found {
        std::size_t offset;
        std::int64_t ms;  // since the first epoch
    };

    void rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override {
        const std::optional<std::int64_t> epoch = epochOfDay(frame + 3, size - 6);
        if (!epoch) return;
        if (!latestEpoch_) {
            latestEpoch_ = epoch;
            found.push_back({static_cast<std::size_t>(offset), 0});
            return;
        }
        // The nearest way round the day from the latest epoch; an earlier one is a late message.
        std::int64_t step = (*epoch - *latestEpoch_) % kMillisecondsPerDay;
        if (step > kMillisecondsPerDay / 2) step -= kMillisecondsPerDay;
        if (step < -kMillisecondsPerDay / 2) step += kMillisecondsPerDay;
        if (step <= 0) return;
        latestEpoch_ = epoch;
        time_ += std::min<std::int64_t>(step, PlaybackPacer::kLongestWait.count());
        found.push_back({static_cast<std::size_t>(offset), time_});
    }
    void rtcm3CheckFailure(const std::uint8_t*, std::size_t, std::uint64_t) override {}

    std::vector<Found> found;

private:
    std::optional<std::int64_t> latestEpoch_;
    std::int64_t time_ = 0;
};

}  // namespace

PlaybackPacer::PlaybackPacer(const std::vector<std::uint8_t>& recording, Pace pace, int bytesPerSecond)
    : pace_(pace), bytesPerSecond_(std::max(1, bytesPerSecond)), size_(recording.size()) {
    if (pace_ != Pace::RecordingRate) return;
    EpochSteps epochs;
    Rtcm3Framer framer(epochs);
    framer.feed(recording.data(), recording.size());
    for (const EpochSteps::Found& found : epochs.found)
        steps_.push_back({found.offset, std::chrono::milliseconds(found.ms)});
}

std::size_t PlaybackPacer::dueAfter(std::chrono::milliseconds elapsed) const {
    if (pace_ == Pace::AsFastAsPossible) return size_;
    if (steps_.empty()) {
        const auto due = std::max<std::int64_t>(0, elapsed.count()) * bytesPerSecond_ / 1000;
        return static_cast<std::size_t>(std::min<std::int64_t>(due, static_cast<std::int64_t>(size_)));
    }
    const auto next = std::upper_bound(steps_.begin(), steps_.end(), elapsed,
                                       [](std::chrono::milliseconds time, const Step& step) { return time < step.at; });
    return next == steps_.end() ? size_ : next->offset;
}

// Finds where the observation epochs of a recording begin, a slice at a time: each call looks at
// a bounded number of bytes, so the window can read a large recording between its other events.
// A step is an epoch's first message: where it starts, and when it is due after the first epoch.
// Epochs of different constellations may arrive slightly out of order; time never runs back, and
// a jump between epochs longer than kLongestWait (a pause, a restarted station) counts as that.
#pragma once

#include "rtcm/Rtcm3Framer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class EpochScan {
public:
    static constexpr std::chrono::milliseconds kLongestWait{60'000};

    struct Step {
        std::size_t offset;
        std::chrono::milliseconds at;
    };

    explicit EpochScan(std::vector<std::uint8_t> recording);
    EpochScan(const EpochScan&) = delete;
    EpochScan& operator=(const EpochScan&) = delete;

    // Looks at up to `bytes` more of the recording; true once all of it has been looked at.
    bool advance(std::size_t bytes);
    bool done() const { return scanned_ == recording_.size(); }

    const std::vector<Step>& steps() const { return steps_.found; }
    const std::vector<std::uint8_t>& recording() const { return recording_; }
    // Hands the recording on once the scan is over (the scan is empty afterwards).
    std::vector<std::uint8_t> takeRecording() { return std::move(recording_); }

private:
    class Steps final : public Rtcm3Framer::Sink {
    public:
        void rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override;
        void rtcm3CheckFailure(const std::uint8_t*, std::size_t, std::uint64_t) override {}

        std::vector<Step> found;

    private:
        std::optional<std::int64_t> latestEpoch_;
        std::chrono::milliseconds time_{0};
    };

    std::vector<std::uint8_t> recording_;
    std::size_t scanned_ = 0;
    Steps steps_;
    Rtcm3Framer framer_{steps_};
};

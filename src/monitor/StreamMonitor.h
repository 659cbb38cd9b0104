// The stream monitor's decoder: fed every chunk of the connection's stream in order, it finds
// RTCM 3 frames and RTCM 2 messages across chunk boundaries and keeps the model of what it has
// seen. An RTCM 2 message found among the bytes of a checked RTCM 3 frame is not one (binary
// RTCM 3 data can imitate the RTCM 2 word layer) and is dropped; one that ends inside an RTCM 3
// candidate still waiting for its bytes is held until the candidate is judged.
#pragma once

#include "monitor/StreamModel.h"
#include "platform/Clock.h"
#include "rtcm/Rtcm2WordReader.h"
#include "rtcm/Rtcm3Framer.h"

#include <array>
#include <cstddef>
#include <cstdint>

class StreamMonitor final : private Rtcm3Framer::Sink, private Rtcm2WordReader::Sink {
public:
    explicit StreamMonitor(const Clock& clock);

    void feed(const std::uint8_t* bytes, std::size_t count);
    // Starts a new connection: no partial frame, an empty model.
    void reset();
    // Brings the time-driven parts of the model up to now (the gap log).
    void poll();

    const StreamModel& model() const { return model_; }

private:
    struct Range {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };
    static constexpr std::size_t kRecentFrames = 16;
    static constexpr std::size_t kHeldMessages = 4;

    void rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override;
    void rtcm3CheckFailure(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override;
    void rtcm2Message(const Rtcm2WordReader::Message& message) override;
    void rtcm2ParityFailure(int type) override;

    bool insideCheckedFrame(const Rtcm2WordReader::Message& message) const;
    bool endsInOpenCandidate(const Rtcm2WordReader::Message& message) const;
    void settleHeld();

    const Clock& clock_;
    Rtcm3Framer framer_;
    Rtcm2WordReader reader_;
    StreamModel model_;
    StreamModel::TimePoint now_{};
    std::array<Range, kRecentFrames> recentFrames_{};
    std::size_t nextFrameSlot_ = 0;
    std::array<Rtcm2WordReader::Message, kHeldMessages> held_{};
    std::size_t heldCount_ = 0;
};

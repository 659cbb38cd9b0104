// The stream monitor's decoder: fed every chunk of the connection's stream in order, it finds
// RTCM 3 frames and RTCM 2 messages across chunk boundaries and keeps the model of what it has
// seen. An RTCM 2 message found among the bytes of a checked RTCM 3 frame is not one (binary
// RTCM 3 data can imitate the RTCM 2 word layer) and is dropped; one that ends inside an RTCM 3
// candidate still waiting for its bytes is held until the candidate is judged. An observer may
// follow every message the monitor takes into its model, in stream order.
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
    // Told of each message right after the model has taken it in.
    class Observer {
    public:
        virtual ~Observer() = default;
        // `message` is the frame's message part (after the three header bytes).
        virtual void rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel& model) = 0;
        virtual void rtcm2Message(const Rtcm2WordReader::Message& message, const StreamModel& model) = 0;
    };

    explicit StreamMonitor(const Clock& clock);

    // At most one observer; nullptr for none. It must outlive the monitor or be removed first.
    void setObserver(Observer* observer) { observer_ = observer; }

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
    void takeRtcm2(const Rtcm2WordReader::Message& message);

    const Clock& clock_;
    Observer* observer_ = nullptr;
    Rtcm3Framer framer_;
    Rtcm2WordReader reader_;
    StreamModel model_;
    StreamModel::TimePoint now_{};
    std::array<Range, kRecentFrames> recentFrames_{};
    std::size_t nextFrameSlot_ = 0;
    std::array<Rtcm2WordReader::Message, kHeldMessages> held_{};
    std::size_t heldCount_ = 0;
};

// The RTCM 3 (RTCM 10403) reader of the RTK monitor: frames with CRC-24Q, found by the stream's
// framer whatever the reads cut, and messages 1001..1012 lighting message, signal and satellite
// indicators. A failed check is logged once for the stretch of bytes its candidate spans: the
// framer tries every preamble inside it too, and bytes full of false preambles must not flood
// the operator's log with a line each.
#pragma once

#include "rtcm/Rtcm3Framer.h"
#include "rtk/RtkDecoder.h"

#include <cstdint>
#include <span>

class Rtcm3Reader final : private Rtcm3Framer::Sink {
public:
    // The decoder outlives the reader.
    explicit Rtcm3Reader(RtkDecoder& decoder) : decoder_(decoder) {}

    void feed(std::span<const std::uint8_t> bytes) { framer_.feed(bytes.data(), bytes.size()); }
    // Drops a frame begun.
    void reset() {
        framer_.reset();
        quietUntil_ = 0;
    }

private:
    void rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override;
    void rtcm3CheckFailure(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override;

    RtkDecoder& decoder_;
    Rtcm3Framer framer_{*this};
    std::uint64_t quietUntil_ = 0;  // the end of the last failed candidate logged, in stream bytes
};

// Decodes a whole frame with a good check (preamble to CRC).
void decodeRtcm3(RtkDecoder& decoder, std::span<const std::uint8_t> frame);

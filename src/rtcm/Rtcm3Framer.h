// Finds RTCM 3 frames in a byte stream delivered in chunks of any size: preamble 0xD3, six
// reserved zero bits, a 10-bit message length, the message and its CRC-24Q. A frame split over
// chunks is held until complete. A candidate whose check fails is reported and the search goes
// on from the byte after its preamble, so a false preamble never hides the real frame behind it.
// The work is proportional to the bytes whatever they are: a failed candidate's check is not run
// over its bytes again for every preamble inside it (running check values, see Crc24q.h), and a
// held candidate is completed without moving the bytes held before it.
#pragma once

#include "rtcm/Rtcm3Frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class Rtcm3Framer {
public:
    static constexpr std::size_t kMaxFrame = kRtcm3MaxFrame;

    class Sink {
    public:
        virtual ~Sink() = default;
        // A whole frame with a good check; `offset` is its preamble's position in the stream.
        virtual void rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) = 0;
        // A complete candidate whose check failed.
        virtual void rtcm3CheckFailure(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) = 0;
    };

    explicit Rtcm3Framer(Sink& sink) : sink_(sink) {}

    void feed(const std::uint8_t* bytes, std::size_t count);
    // Forgets any partial frame and starts the stream's byte count again.
    void reset();

    // Where the candidate frame still waiting for bytes begins, if there is one.
    std::optional<std::uint64_t> openCandidate() const;
    // Bytes fed since the last reset.
    std::uint64_t bytesSeen() const { return fed_; }

private:
    // Judges every candidate in [bytes, bytes + count), the first byte at stream position
    // `offset`; returns how many bytes are done with (the rest begins an incomplete candidate).
    std::size_t scan(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset);
    // CRC-24Q of the stream's bytes [from, to), which lie in the buffer being scanned (`bytes`,
    // its first byte at stream position `offset`).
    std::uint32_t checkOf(const std::uint8_t* bytes, std::uint64_t offset, std::uint64_t from, std::uint64_t to);

    Sink& sink_;
    // The candidate waiting for bytes is held_[heldFrom_, heldTo_); room for four frames lets the
    // held bytes move to the front only after at least two frames' worth were done with.
    std::array<std::uint8_t, 4 * kMaxFrame> held_{};
    std::size_t heldFrom_ = 0;
    std::size_t heldTo_ = 0;
    std::uint64_t fed_ = 0;
    // Running check values: runs_[p % kRuns] is the check of the stream's bytes from a common
    // start up to position p, for p in [runsFrom_, runsTo_].
    static constexpr std::size_t kRuns = 2048;
    std::array<std::uint32_t, kRuns> runs_{};
    std::uint64_t runsFrom_ = 0;
    std::uint64_t runsTo_ = 0;
};

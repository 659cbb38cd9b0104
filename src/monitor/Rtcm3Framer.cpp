/*
 * Cuts RTCM 3 frames out of a byte stream that arrives in pieces of any size. scan() reports
 * complete frames and failed checks to the sink, and feed() keeps an unfinished candidate in
 * `held_` until its missing bytes arrive. `fed_` counts the bytes taken so far, which gives each
 * frame its offset in the stream.
 */
#include "monitor/Rtcm3Framer.h"

#include "platform/Crc24q.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint8_t kPreamble = 0xD3;
}

void Rtcm3Framer::reset() {
    heldCount_ = 0;
    fed_ = 0;
}

std::optional<std::uint64_t> Rtcm3Framer::openCandidate() const {
    if (heldCount_ == 0) return std::nullopt;
    // The offset of the first held byte: 1000 bytes fed with 20 held gives 980.
    return fed_ - heldCount_;
}

// Returns how many bytes are dealt with. The rest starts with a preamble whose frame is still
// incomplete.
std::size_t Rtcm3Framer::scan(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset) {
    std::size_t at = 0;
    while (at < count) {
        const void* found = std::memchr(bytes + at, kPreamble, count - at);
        if (!found) return count;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
        if (count - at < 3) return at;
        // The six bits above the 10-bit length must be zero, otherwise this byte is no frame
        // start.
        if (bytes[at + 1] & 0xFC) {
            ++at;
            continue;
        }
        // Three header bytes and three CRC bytes surround the message: D3 00 13 announces 19
        // bytes, so 25 in all.
        const std::size_t size = 6 + ((static_cast<std::size_t>(bytes[at + 1] & 0x03) << 8) | bytes[at + 2]);
        if (count - at < size) return at;
        const std::uint8_t* frame = bytes + at;
        const std::uint32_t carried = (static_cast<std::uint32_t>(frame[size - 3]) << 16) |
                                      (static_cast<std::uint32_t>(frame[size - 2]) << 8) | frame[size - 1];
        if (crc24q(frame, size - 3) == carried) {
            sink_.rtcm3Frame(frame, size, offset + at);
            at += size;
        } else {
            sink_.rtcm3CheckFailure(frame, size, offset + at);
            // Only the preamble is skipped, because a real frame may begin inside the false one.
            ++at;
        }
    }
    return count;
}

void Rtcm3Framer::feed(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        if (heldCount_ == 0) {
            // Straight from the caller's bytes; only an incomplete frame at the end is kept.
            const std::uint64_t start = fed_;
            fed_ += count;
            const std::size_t done = scan(bytes, count, start);
            heldCount_ = count - done;
            std::memcpy(held_.data(), bytes + done, heldCount_);
            return;
        }
        // Complete the held candidate: with exactly its missing bytes when its length is known
        // (the rest is then read straight from the caller's bytes), else with one frame's worth.
        std::size_t take = std::min(count, kMaxFrame);
        if (heldCount_ >= 3 && (held_[1] & 0xFC) == 0) {
            const std::size_t size = 6 + ((static_cast<std::size_t>(held_[1] & 0x03) << 8) | held_[2]);
            take = std::min(count, size - heldCount_);
        }
        std::memcpy(held_.data() + heldCount_, bytes, take);
        const std::uint64_t start = fed_ - heldCount_;
        heldCount_ += take;
        fed_ += take;
        bytes += take;
        count -= take;
        const std::size_t done = scan(held_.data(), heldCount_, start);
        // The ranges can overlap, hence memmove. It also overwrites frames just reported from
        // `held_`, so a sink that keeps one must copy it.
        std::memmove(held_.data(), held_.data() + done, heldCount_ - done);
        heldCount_ -= done;
    }
}

#include "rtcm/Rtcm3Framer.h"

#include "rtcm/Crc24q.h"

#include <algorithm>
#include <cstring>

namespace {
// Whole frame size from the two bytes after the preamble (reserved bits already zero).
std::size_t frameSize(const std::uint8_t* candidate) {
    return kRtcm3HeaderBytes + rtcm3MessageLength(candidate) + kRtcm3CheckBytes;
}
}  // namespace

static_assert(Rtcm3Framer::kMaxFrame < 2048, "the running check values must span a whole frame");

void Rtcm3Framer::reset() {
    heldFrom_ = 0;
    heldTo_ = 0;
    fed_ = 0;
    runsFrom_ = 0;
    runsTo_ = 0;
    runs_[0] = 0;
}

std::optional<std::uint64_t> Rtcm3Framer::openCandidate() const {
    if (heldFrom_ == heldTo_) return std::nullopt;
    return fed_ - (heldTo_ - heldFrom_);
}

std::uint32_t Rtcm3Framer::checkOf(const std::uint8_t* bytes, std::uint64_t offset, std::uint64_t from,
                                   std::uint64_t to) {
    // Candidates are judged in stream order, so `from` only moves forward and the running values
    // cover each byte once. Where they do not reach `from` they start again there.
    if (from < runsFrom_ || from > runsTo_) {
        runsFrom_ = runsTo_ = from;
        runs_[from % kRuns] = 0;
    }
    std::uint32_t run = runs_[runsTo_ % kRuns];
    for (; runsTo_ < to; ++runsTo_) {
        run = crc24qAppend(run, bytes + (runsTo_ - offset), 1);
        runs_[(runsTo_ + 1) % kRuns] = run;
    }
    if (runsTo_ - runsFrom_ >= kRuns) runsFrom_ = runsTo_ - kRuns + 1;
    return runs_[to % kRuns] ^ crc24qShift(runs_[from % kRuns], static_cast<std::size_t>(to - from));
}

std::size_t Rtcm3Framer::scan(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset) {
    std::size_t at = 0;
    while (at < count) {
        const void* found = std::memchr(bytes + at, kRtcm3Preamble, count - at);
        if (!found) return count;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
        if (count - at < kRtcm3HeaderBytes) return at;
        if (!rtcm3ReservedBitsClear(bytes + at)) {
            ++at;
            continue;
        }
        const std::size_t size = frameSize(bytes + at);
        if (count - at < size) return at;
        const std::uint8_t* frame = bytes + at;
        if (checkOf(bytes, offset, offset + at, offset + at + size - kRtcm3CheckBytes) ==
            rtcm3CarriedCheck(frame, size)) {
            sink_.rtcm3Frame(frame, size, offset + at);
            at += size;
        } else {
            sink_.rtcm3CheckFailure(frame, size, offset + at);
            ++at;
        }
    }
    return count;
}

void Rtcm3Framer::feed(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        if (heldFrom_ == heldTo_) {
            // Straight from the caller's bytes; only an incomplete frame at the end is kept.
            const std::uint64_t start = fed_;
            fed_ += count;
            const std::size_t done = scan(bytes, count, start);
            heldFrom_ = 0;
            heldTo_ = count - done;
            std::memcpy(held_.data(), bytes + done, heldTo_);
            return;
        }
        // Complete the held candidate: with exactly its missing bytes when its length is known
        // (the rest is then read straight from the caller's bytes), else with one frame's worth.
        const std::size_t heldCount = heldTo_ - heldFrom_;
        const std::uint8_t* candidate = held_.data() + heldFrom_;
        std::size_t take = std::min(count, kMaxFrame);
        if (heldCount >= kRtcm3HeaderBytes && rtcm3ReservedBitsClear(candidate))
            take = std::min(count, frameSize(candidate) - heldCount);
        if (heldTo_ + take > held_.size()) {
            std::memmove(held_.data(), candidate, heldCount);
            heldFrom_ = 0;
            heldTo_ = heldCount;
        }
        std::memcpy(held_.data() + heldTo_, bytes, take);
        const std::uint64_t start = fed_ - heldCount;
        heldTo_ += take;
        fed_ += take;
        bytes += take;
        count -= take;
        heldFrom_ += scan(held_.data() + heldFrom_, heldTo_ - heldFrom_, start);
    }
}

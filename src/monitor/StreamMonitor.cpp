/*
 * Runs two parsers over the same bytes and merges what they find into one model. In feed, the
 * framer's callbacks first note the byte ranges of checked RTCM 3 frames, then the messages held
 * from earlier chunks are settled, and last the reader's callbacks test each new RTCM 2 message
 * against those ranges. Everything found in one chunk shares the time in now_.
 */
#include "monitor/StreamMonitor.h"

#include "monitor/Rtcm2Contents.h"
#include "monitor/Rtcm3Contents.h"

StreamMonitor::StreamMonitor(const Clock& clock) : clock_(clock), framer_(*this), reader_(*this) {}

void StreamMonitor::reset() {
    framer_.reset();
    reader_.reset();
    model_.clear();
    recentFrames_ = {};
    nextFrameSlot_ = 0;
    heldCount_ = 0;
}

void StreamMonitor::poll() { model_.checkGaps(clock_.utcNow()); }

void StreamMonitor::feed(const std::uint8_t* bytes, std::size_t count) {
    now_ = clock_.utcNow();
    // Taken before the framer consumes the chunk, so it is the stream offset of the chunk's first
    // byte and the reader's message positions compare directly with the frame ranges.
    const std::uint64_t offset = framer_.bytesSeen();
    model_.recordBytes(count, now_);
    // RTCM 3 first, so the RTCM 2 pass knows which bytes belong to checked frames.
    framer_.feed(bytes, count);
    // Held messages came from earlier chunks; settling them before the reader runs keeps RTCM 2
    // messages in stream order.
    settleHeld();
    reader_.feed(bytes, count, offset);
    model_.checkGaps(now_);
}

void StreamMonitor::rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) {
    recentFrames_[nextFrameSlot_] = Range{offset, offset + size};
    nextFrameSlot_ = (nextFrameSlot_ + 1) % kRecentFrames;
    const std::uint8_t* message = frame + kRtcm3HeaderBytes;
    const std::size_t length = size - kRtcm3HeaderBytes - kRtcm3CheckBytes;
    readRtcm3Message(message, length, model_, now_);
    if (observer_) observer_->rtcm3Message(message, length, model_);
}

// The 12-bit type spans two bytes: 0x43 0x50 gives 0x435, or 1077. A shorter candidate is reported
// as -1.
void StreamMonitor::rtcm3CheckFailure(const std::uint8_t* frame, std::size_t size, std::uint64_t) {
    // The type the candidate claims, when it is long enough to claim one.
    const int type = size >= 8 ? (frame[3] << 4) | (frame[4] >> 4) : -1;
    model_.recordCheckFailure(type);
}

bool StreamMonitor::insideCheckedFrame(const Rtcm2WordReader::Message& message) const {
    // The end is exclusive: a 50-byte frame at offset 100 covers 100 to 149. Unused slots are
    // empty ranges and are skipped.
    for (const Range& frame : recentFrames_)
        if (frame.end > frame.begin && message.firstByte >= frame.begin && message.lastByte < frame.end) return true;
    return false;
}

bool StreamMonitor::endsInOpenCandidate(const Rtcm2WordReader::Message& message) const {
    const auto open = framer_.openCandidate();
    return open && message.lastByte >= *open;
}

void StreamMonitor::settleHeld() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < heldCount_; ++i) {
        const Rtcm2WordReader::Message& message = held_[i];
        if (insideCheckedFrame(message)) continue;
        if (endsInOpenCandidate(message)) {
            // Compacts in place; kept never passes i, so no unread message is overwritten.
            held_[kept++] = message;
            continue;
        }
        takeRtcm2(message);
    }
    heldCount_ = kept;
}

void StreamMonitor::rtcm2Message(const Rtcm2WordReader::Message& message) {
    if (insideCheckedFrame(message)) return;
    if (endsInOpenCandidate(message)) {
        // With all slots full, the oldest message is accepted without waiting for the candidate's
        // outcome, which makes room and preserves order.
        if (heldCount_ == kHeldMessages) {
            takeRtcm2(held_[0]);
            for (std::size_t i = 1; i < heldCount_; ++i) held_[i - 1] = held_[i];
            --heldCount_;
        }
        held_[heldCount_++] = message;
        return;
    }
    takeRtcm2(message);
}

void StreamMonitor::takeRtcm2(const Rtcm2WordReader::Message& message) {
    readRtcm2Message(message, model_, now_);
    if (observer_) observer_->rtcm2Message(message, model_);
}

void StreamMonitor::rtcm2ParityFailure(int type) { model_.recordParityFailure(type); }

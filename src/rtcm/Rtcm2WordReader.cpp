/*
 * Finds RTCM 2 words in a byte stream and gathers them into messages for the sink. feed shifts the
 * six bits of each data byte into shift_ and, while unlocked, tests each bit position for the
 * start of a message; once locked it counts off 30 bits at a time. Each finished word goes to
 * word(), which checks and stores it and may drop the lock. All state lives in members, so a word
 * or message can span calls to feed.
 */
#include "rtcm/Rtcm2WordReader.h"

#include <array>

namespace {

// A data byte's six bits in the order they arrive, the first (its least significant) on top.
constexpr std::array<std::uint32_t, 64> kArrivalOrder = [] {
    // Reverses six bits: 000001 becomes 100000.
    std::array<std::uint32_t, 64> table{};
    for (std::uint32_t v = 0; v < 64; ++v)
        for (int b = 0; b < 6; ++b)
            if (v & (1u << b)) table[v] |= 1u << (5 - b);
    return table;
}();

// Bytes a 30-bit word spans on the wire at six bits a byte, less the one it ends in.
constexpr std::uint64_t kWordBytesBefore = 4;

}  // namespace

void Rtcm2WordReader::reset() {
    message_ = Message{};
    shift_ = 0;
    locked_ = false;
    bitsInWord_ = 0;
}

void Rtcm2WordReader::word(std::uint64_t byteOffset) {
    const std::optional<std::uint32_t> upright = checkGpsWordParity(shift_);
    if (!upright) {
        // The type is reported just when both header words are in, since header() reads the two of
        // them.
        if (message_.wordCount >= 2) sink_.rtcm2ParityFailure(message_.header().type);
        locked_ = false;
        message_.wordCount = 0;
        return;
    }
    const std::uint32_t data = rtcm2DataBits(*upright);
    if (message_.wordCount == 0) {
        // While locked, the word after a finished message must open the next one; otherwise the
        // bitwise search resumes.
        if ((data >> 16) != kRtcm2Preamble) {
            locked_ = false;
            return;
        }
        // A word ending at byte 104 gives 100; near the stream's start the clamp keeps the
        // unsigned subtraction from wrapping.
        message_.firstByte = byteOffset >= kWordBytesBefore ? byteOffset - kWordBytesBefore : 0;
    }
    message_.words[static_cast<std::size_t>(message_.wordCount++)] = data;
    // The count sits in the second word, so until that arrives words[1] may be left from an
    // earlier message. With 5 data words the message ends at word 7.
    if (message_.wordCount >= 2 && message_.wordCount == 2 + message_.header().dataWords) {
        message_.lastByte = byteOffset;
        // The sink gets the reader's own buffer, which the next message overwrites.
        sink_.rtcm2Message(message_);
        message_.wordCount = 0;
    }
}

void Rtcm2WordReader::feed(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t byte = bytes[i];
        if (!isRtcm2DataByte(bytes[i])) continue;
        int bit = 0;
        if (!locked_) {
            // The six positions this byte's bits give a word to start at, checked at once.
            const std::uint64_t wide = (static_cast<std::uint64_t>(shift_) << 6) | kArrivalOrder[byte & 0x3F];
            int lockAt = -1;
            // Shifting right by 5 - j leaves the register as it stood after bit j; the earliest
            // match wins.
            for (int j = 0; j < 6 && lockAt < 0; ++j) {
                const auto candidate = static_cast<std::uint32_t>(wide >> (5 - j));
                if (rtcm2LeadingByte(candidate) == kRtcm2Preamble && checkGpsWordParity(candidate)) lockAt = j;
            }
            if (lockAt < 0) {
                shift_ = static_cast<std::uint32_t>(wide);
                continue;
            }
            shift_ = static_cast<std::uint32_t>(wide >> (5 - lockAt));
            locked_ = true;
            bitsInWord_ = 0;
            message_.wordCount = 0;
            word(offset + i);
            bit = lockAt + 1;
        }
        // Takes a whole byte only if the word cannot end in it: at 18 bits it goes in at once, at
        // 24 the loop below must finish the word.
        if (bit == 0 && bitsInWord_ + 6 < 30) {
            shift_ = (shift_ << 6) | kArrivalOrder[byte & 0x3F];
            bitsInWord_ += 6;
            continue;
        }
        // If word() drops the lock partway through a byte, the remaining bits are searched for a
        // new start.
        for (; bit < 6; ++bit) {
            shift_ = (shift_ << 1) | ((byte >> bit) & 1u);
            if (locked_) {
                if (++bitsInWord_ == 30) {
                    bitsInWord_ = 0;
                    word(offset + i);
                }
            } else if (rtcm2LeadingByte(shift_) == kRtcm2Preamble && checkGpsWordParity(shift_)) {
                locked_ = true;
                bitsInWord_ = 0;
                message_.wordCount = 0;
                word(offset + i);
            }
        }
    }
}

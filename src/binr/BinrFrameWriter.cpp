/*
 * Frames are built straight in the caller's buffer: each builder holds back the fixed bytes around
 * the body, lets EscapeBody fill the middle and places the trailer by the escaped length it
 * returns. The checked builder calls AppendCheckWord only after marker, id and body are in place,
 * because the check word is computed over those bytes.
 */
#include "binr/BinrFrameWriter.h"

#include "binr/Crc16.h"

#include <algorithm>

namespace {
// Largest frame whose length a signed 16-bit result can report.
constexpr std::uint16_t kLargestResult = 32767;

std::uint16_t usableCapacity(std::uint16_t capacity) { return std::min(capacity, kLargestResult); }
}  // namespace

std::int16_t BinrFrameWriter::EscapeBody(const std::uint8_t* body, std::uint16_t length, std::uint8_t* out,
                                         std::uint16_t capacity) {
    const std::uint16_t room = usableCapacity(capacity);
    std::uint16_t written = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        if (written >= room) return -1;
        out[written++] = body[i];
        if (body[i] == kDle) {
            if (written >= room) return -1;
            out[written++] = kDle;
        }
    }
    return static_cast<std::int16_t>(written);
}

std::int16_t BinrFrameWriter::WriteFrame(std::uint8_t id, const std::uint8_t* body, std::uint16_t length,
                                         std::uint8_t* out, std::uint16_t capacity) {
    const std::uint16_t room = usableCapacity(capacity);
    if (room < 4) return -1;
    out[0] = kDle;
    out[1] = id;
    // The 4 held back are the two bytes before the body and the two after it, so the trailer needs
    // no check of its own.
    const std::int16_t n = EscapeBody(body, length, out + 2, static_cast<std::uint16_t>(room - 4));
    if (n < 0) return -1;
    out[n + 2] = kDle;
    out[n + 3] = kEtx;
    return static_cast<std::int16_t>(n + 4);
}

std::int16_t BinrFrameWriter::WriteCheckedFrame(std::uint8_t id, const std::uint8_t* body, std::uint16_t length,
                                                std::uint8_t* out, std::uint16_t capacity) {
    const std::uint16_t room = usableCapacity(capacity);
    if (room < 9) return -1;
    out[0] = kDle;
    out[1] = kCheckedMarker;
    out[2] = id;
    const std::int16_t n = EscapeBody(body, length, out + 3, static_cast<std::uint16_t>(room - 9));
    if (n < 0) return -1;
    // Starting at out + 1 leaves the opening DLE out of the check; n + 2 covers the marker, the id
    // and the body as escaped. With n = 3 it covers out[1..5] and writes out[6..9].
    AppendCheckWord(out + 1, static_cast<std::uint16_t>(n + 2));
    out[n + 7] = kDle;
    out[n + 8] = kEtx;
    return static_cast<std::int16_t>(n + 9);
}

// No capacity is passed, so the caller must have four bytes free from `position` on.
std::int16_t BinrFrameWriter::AppendCheckWord(std::uint8_t* frame, std::uint16_t position) {
    const std::uint16_t crc = crc16(frame, position);
    frame[position] = kDle;
    frame[position + 1] = kCheckWordMarker;
    frame[position + 2] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[position + 3] = static_cast<std::uint8_t>(crc >> 8);
    return 4;
}

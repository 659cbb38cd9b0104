// Builds the BINR frames the bench writes into a buffer the caller owns and sizes:
//   plain frame    DLE id <body, every DLE doubled> DLE ETX                         (n + 4 bytes)
//   checked frame  DLE EE id <escaped body> DLE FF <check word, low byte first> DLE ETX (n + 9)
// n is the escaped body length. Nothing is ever written at or beyond the capacity; a frame that
// does not fit gives -1 (the bytes stored until then stay in the buffer). Results are signed
// 16-bit, so a capacity above 32767 is used as 32767. The operations keep no state.
#pragma once

#include <cstdint>

struct BinrFrameWriter {
    static constexpr std::uint8_t kDle = 0x10;
    static constexpr std::uint8_t kEtx = 0x03;
    static constexpr std::uint8_t kCheckedMarker = 0xEE;
    static constexpr std::uint8_t kCheckWordMarker = 0xFF;

    // Copies the body doubling every 0x10; the number of bytes written, or -1 when they do not fit.
    static std::int16_t EscapeBody(const std::uint8_t* body, std::uint16_t length, std::uint8_t* out,
                                   std::uint16_t capacity);
    // The plain frame; its length, or -1. The capacity must be at least 4.
    static std::int16_t WriteFrame(std::uint8_t id, const std::uint8_t* body, std::uint16_t length, std::uint8_t* out,
                                   std::uint16_t capacity);
    // The checked frame; its length, or -1. The capacity must be at least 9.
    static std::int16_t WriteCheckedFrame(std::uint8_t id, const std::uint8_t* body, std::uint16_t length,
                                          std::uint8_t* out, std::uint16_t capacity);
    // `frame` starts at the 0xEE marker. Writes DLE, 0xFF and the check word of the frame's first
    // `position` bytes (low byte first) at frame[position .. position + 3]; returns 4.
    static std::int16_t AppendCheckWord(std::uint8_t* frame, std::uint16_t position);
};

// The RTCM 2 word layer: 30-bit words of 24 data bits and six parity bits (the GPS word parity
// of IS-GPS-200, equations D25..D30, which RTCM 2 uses unchanged), carried six bits to a byte,
// and the two header words that open every message. Each reader keeps its own synchronisation
// state; what a word is and how its fields lie is written here once.
#pragma once

#include <cstdint>
#include <optional>

// The first eight data bits of every message's first word.
inline constexpr std::uint32_t kRtcm2Preamble = 0x66;
inline constexpr int kRtcm2WordBits = 30;
// Two header words and at most 31 data words (the 5-bit count).
inline constexpr int kRtcm2MaxWords = 2 + 31;
// In a reader's register: the previous word's last two parity bits above the word's 30 bits.
inline constexpr std::uint32_t kRtcm2D29Star = 1u << 31;
inline constexpr std::uint32_t kRtcm2D30Star = 1u << 30;

// `word` holds the previous word's D29*, D30* in bits 31 and 30 and the received D1..D30 in bits
// 29..0 (D1 at bit 29, D30 at bit 0). When the six parity bits hold, returns the same register
// with the data bits 29..6 turned upright (complemented when D30* is 1); otherwise nothing.
std::optional<std::uint32_t> checkGpsWordParity(std::uint32_t word);

// A byte of the stream carries six bits when its two top bits are 01.
constexpr bool isRtcm2DataByte(std::uint8_t byte) { return (byte & 0xC0) == 0x40; }

// The 24 data bits of a register that passed the parity check.
constexpr std::uint32_t rtcm2DataBits(std::uint32_t upright) { return (upright >> 6) & 0xFFFFFFu; }

// A received word's first eight data bits as sent, corrected by D30*: where a preamble shows.
constexpr std::uint32_t rtcm2LeadingByte(std::uint32_t word) {
    const std::uint32_t sent = (word >> 22) & 0xFFu;
    return (word & kRtcm2D30Star) ? sent ^ 0xFFu : sent;
}

// 24 data bits stored as three bytes, most significant first.
constexpr std::uint32_t rtcm2WordFromBytes(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 16) | (std::uint32_t{bytes[1]} << 8) | std::uint32_t{bytes[2]};
}

// The fields of the two header words.
struct Rtcm2Header {
    int type = 0;       // 6 bits
    int stationId = 0;  // 10 bits
    int zCount = 0;     // 13 bits, the modified Z-count in units of 0.6 s of the GPS hour
    int sequence = 0;   // 3 bits
    int dataWords = 0;  // 5 bits: the words that follow the header
    int health = 0;     // 3 bits
};

// From the data bits of the first (preamble, type, station) and second header word.
constexpr Rtcm2Header rtcm2Header(std::uint32_t first, std::uint32_t second) {
    return Rtcm2Header{static_cast<int>((first >> 10) & 0x3F),    static_cast<int>(first & 0x3FF),
                       static_cast<int>((second >> 11) & 0x1FFF), static_cast<int>((second >> 8) & 0x7),
                       static_cast<int>((second >> 3) & 0x1F),    static_cast<int>(second & 0x7)};
}

// From the header words stored as six bytes.
constexpr Rtcm2Header rtcm2Header(const std::uint8_t* sixBytes) {
    return rtcm2Header(rtcm2WordFromBytes(sixBytes), rtcm2WordFromBytes(sixBytes + 3));
}

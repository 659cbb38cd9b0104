// The RTCM 3 frame around a message: the preamble byte 0xD3, six reserved bits (zero), a 10-bit
// message length, the message, and the CRC-24Q of everything before it in three bytes.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t kRtcm3Preamble = 0xD3;
inline constexpr std::size_t kRtcm3HeaderBytes = 3;
inline constexpr std::size_t kRtcm3CheckBytes = 3;
inline constexpr std::size_t kRtcm3MaxMessage = 1023;
inline constexpr std::size_t kRtcm3MaxFrame = kRtcm3HeaderBytes + kRtcm3MaxMessage + kRtcm3CheckBytes;
// The message starts after the header; its first field is the 12-bit message number.
inline constexpr int kRtcm3HeaderBits = 8 * static_cast<int>(kRtcm3HeaderBytes);
inline constexpr int kRtcm3TypeBits = 12;

// The second header byte's bits that must be zero.
constexpr bool rtcm3ReservedBitsClear(const std::uint8_t* frame) { return (frame[1] & 0xFC) == 0; }

// The message length from the header's 10 length bits (the reserved bits are not looked at).
constexpr std::size_t rtcm3MessageLength(const std::uint8_t* frame) {
    return (static_cast<std::size_t>(frame[1] & 0x03) << 8) | frame[2];
}

// The CRC a frame of `size` bytes carries in its last three.
constexpr std::uint32_t rtcm3CarriedCheck(const std::uint8_t* frame, std::size_t size) {
    return (static_cast<std::uint32_t>(frame[size - 3]) << 16) | (static_cast<std::uint32_t>(frame[size - 2]) << 8) |
           frame[size - 1];
}

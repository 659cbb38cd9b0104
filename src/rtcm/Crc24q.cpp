#include "rtcm/Crc24q.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t kPolynomial = 0x1864CFBu;

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 16;
        for (int bit = 0; bit < 8; ++bit) {
            value <<= 1;
            if (value & 0x1000000u) value ^= kPolynomial;
        }
        table[i] = value & 0xFFFFFFu;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

constexpr std::uint32_t step(std::uint32_t crc, std::uint8_t byte) {
    return ((crc << 8) & 0xFFFFFFu) ^ kTable[(crc >> 16) ^ byte];
}

// kZeroBytes[n] = x^(8n) mod the polynomial: what one set bit at the bottom becomes after n zero
// bytes. Covers the longest RTCM 3 frame; longer shifts are made of several.
constexpr std::size_t kZeroBytesCovered = 1030;

constexpr std::array<std::uint32_t, kZeroBytesCovered + 1> makeZeroBytes() {
    std::array<std::uint32_t, kZeroBytesCovered + 1> powers{};
    powers[0] = 1;
    for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = step(powers[n - 1], 0);
    return powers;
}

constexpr std::array<std::uint32_t, kZeroBytesCovered + 1> kZeroBytes = makeZeroBytes();

// a * b mod the polynomial, both of degree below 24.
std::uint32_t multiply(std::uint32_t a, std::uint32_t b) {
    std::uint64_t product = 0;
    for (int bit = 0; bit < 24; ++bit)
        if ((b >> bit) & 1u) product ^= static_cast<std::uint64_t>(a) << bit;
    // The part above x^23 times x^24 is the CRC of its three bytes.
    const auto high = static_cast<std::uint32_t>(product >> 24);
    std::uint32_t reduced = 0;
    for (int shift = 16; shift >= 0; shift -= 8) reduced = step(reduced, static_cast<std::uint8_t>(high >> shift));
    return reduced ^ static_cast<std::uint32_t>(product & 0xFFFFFFu);
}

}  // namespace

std::uint32_t crc24q(const std::uint8_t* bytes, std::size_t count) { return crc24qAppend(0, bytes, count); }

std::uint32_t crc24qAppend(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) crc = step(crc, bytes[i]);
    return crc;
}

std::uint32_t crc24qShift(std::uint32_t crc, std::size_t count) {
    while (count > 0) {
        const std::size_t part = std::min(count, kZeroBytesCovered);
        crc = multiply(crc, kZeroBytes[part]);
        count -= part;
    }
    return crc;
}

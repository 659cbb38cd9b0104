/*
 * Works a byte at a time from a 256-entry table built at compile time; a call starts from zero and
 * keeps no state.
 */
#include "platform/Crc24q.h"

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

}  // namespace

std::uint32_t crc24q(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0;
    // crc stays within 24 bits, so its top byte XORed with an input byte is always an index of
    // 0..255.
    for (std::size_t i = 0; i < count; ++i) crc = ((crc << 8) & 0xFFFFFFu) ^ kTable[(crc >> 16) ^ bytes[i]];
    return crc;
}

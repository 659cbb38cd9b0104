/*
 * Computes the check word a byte at a time from a table built at compile time, where each entry is
 * the result of shifting one index byte through eight bit steps.
 */
#include "binr/Crc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> makeTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = makeTable();
static_assert(kTable[1] == 0x1021 && kTable[255] == 0x1EF0);

}  // namespace

std::uint16_t crc16(const std::uint8_t* bytes, std::uint16_t length) {
    std::uint16_t crc = 0;
    // The register's top byte and the next input byte together form the index: a lone 0x01 gives
    // kTable[1], 0x1021. No bytes give 0.
    for (std::uint16_t i = 0; i < length; ++i)
        crc = static_cast<std::uint16_t>(kTable[((crc >> 8) ^ bytes[i]) & 0xFF] ^ (crc << 8));
    return crc;
}

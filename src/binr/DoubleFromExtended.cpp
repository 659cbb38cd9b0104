#include "binr/DoubleFromExtended.h"

#include "binr/ReverseBytes.h"

#include <cstring>

namespace {

double doubleFromLittleEndian(const std::uint8_t* bytes) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

double doubleFromExtended(const std::uint8_t* extended) {
    if (extended[8] == 0 && extended[9] == 0) return 0.0;

    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = (significand << 8) | extended[i];
    const unsigned sign = extended[9] >> 7;
    const int exponent = ((extended[9] & 0x7F) << 8) | extended[8];

    // Bits 62..11 of the significand: the integer bit and the 11 lowest bits are dropped.
    std::uint64_t fraction = (significand >> 11) & ((std::uint64_t{1} << 52) - 1);
    int biased = exponent - 15360;
    if (exponent == 0x7FFF) {
        biased = 0x7FF;
        if (fraction == 0 && (significand << 1) != 0) fraction = std::uint64_t{1} << 51;  // stays a NaN
    } else if (biased <= 0) {
        biased = 0;  // below the double's normal range: signed zero
        fraction = 0;
    } else if (biased >= 0x7FF) {
        biased = 0x7FF;  // above it: signed infinity
        fraction = 0;
    }

    // Most significant byte first, then turned into the double's little-endian order.
    std::uint8_t bigEndian[8];
    bigEndian[0] = static_cast<std::uint8_t>((sign << 7) | (biased >> 4));
    bigEndian[1] = static_cast<std::uint8_t>(((biased & 0x0F) << 4) | (fraction >> 48));
    for (int i = 2; i < 8; ++i) bigEndian[i] = static_cast<std::uint8_t>(fraction >> (8 * (7 - i)));
    std::uint8_t littleEndian[8];
    reverseBytes(bigEndian, littleEndian, 8);
    return doubleFromLittleEndian(littleEndian);
}

/*
 * Splits the double's bits into sign, exponent and fraction, widens them according to the kind of
 * number and writes ten bytes, low byte first. 1.0 gives seven zero bytes, then 80 FF 3F.
 */
#include "binr/ExtendedFromDouble.h"

#include <bit>

std::array<std::uint8_t, 10> extendedFromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const unsigned sign = static_cast<unsigned>(bits >> 63);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

    // Zero enters none of the branches and keeps these values, so only its sign can set a bit.
    std::uint64_t significand = 0;
    int extendedExponent = 0;
    if (exponent == 0x7FF) {
        extendedExponent = 0x7FFF;
        significand = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (exponent != 0) {
        extendedExponent = exponent + 16383 - 1023;
        significand = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (fraction != 0) {
        // A subnormal double is a normal extended real: shift its leading one up to the integer bit.
        const int shift = std::countl_zero(fraction);
        significand = fraction << shift;
        // A leading one at bit 52 would need a shift of 11, so only places beyond that lower the
        // exponent. 2^-1074 has shift 63 and gets 16383 - 1022 - 52 = 15309.
        extendedExponent = 16383 - 1022 - (shift - 11);
    }

    std::array<std::uint8_t, 10> out{};
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(significand >> (8 * i));
    const unsigned top = (sign << 15) | static_cast<unsigned>(extendedExponent);
    out[8] = static_cast<std::uint8_t>(top);
    out[9] = static_cast<std::uint8_t>(top >> 8);
    return out;
}

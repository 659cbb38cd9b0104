/*
 * Shifts the field in bit by bit, so it may straddle bytes: pos 6, len 4 takes two bits from each
 * of two bytes.
 */
#include "rtk/RtkBits.h"

std::uint32_t read_bits_u(const std::uint8_t* buf, int pos, int len) {
    if (len <= 0 || len > 32 || pos < 0) return 0;
    std::uint32_t bits = 0;
    for (int i = pos; i < pos + len; ++i) bits = (bits << 1) | ((buf[i >> 3] >> (7 - (i & 7))) & 1u);
    return bits;
}

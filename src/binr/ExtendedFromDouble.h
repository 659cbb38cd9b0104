// A double as the 10-byte extended real that receivers send in 0x88 (the inverse of
// doubleFromExtended): 64-bit significand with an explicit integer bit, then the sign and the
// 15-bit exponent biased by 16383, all little-endian. Every double, subnormal ones too, is held
// exactly; infinities and NaNs keep their kind.
#pragma once

#include <array>
#include <cstdint>

std::array<std::uint8_t, 10> extendedFromDouble(double value);

// The 10-byte extended real that the receiver sends (64-bit significand with an explicit integer
// bit, then sign and 15-bit exponent biased by 16383, all little-endian) as an IEEE 754 double.
// The significand is truncated toward zero, never rounded. Inputs a double cannot hold as a normal
// number give a signed zero (too small), a signed infinity (too large) or a NaN.
#pragma once

#include <cstdint>

double doubleFromExtended(const std::uint8_t* extended);

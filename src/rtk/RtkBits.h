// The bit-field reader of the RTK decoders: a buffer is a sequence of bits, the most significant
// bit of each byte first (bit i is bit 7 - i mod 8 of byte i div 8).
#pragma once

#include <cstdint>

// The len bits (0..32) from bit pos on, the first one most significant. The caller keeps
// pos + len within the buffer; a len outside 0..32 or a negative pos gives 0.
std::uint32_t read_bits_u(const std::uint8_t* buf, int pos, int len);

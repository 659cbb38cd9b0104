// The GPS word parity of IS-GPS-200 (equations D25..D30), which RTCM version 2 uses unchanged.
// Shared by the DIFF mode's DGPS decoder and the RTK monitor's RTCM 2 reader, so the word check
// is written once; each keeps its own word and message state machine.
#pragma once

#include <cstdint>
#include <optional>

// `word` holds the previous word's D29*, D30* in bits 31 and 30 and the received D1..D30 in bits
// 29..0 (D1 at bit 29, D30 at bit 0). When the six parity bits hold, returns the same register
// with the data bits 29..6 turned upright (complemented when D30* is 1); otherwise nothing.
std::optional<std::uint32_t> CheckGpsWordParity(std::uint32_t word);

// The parity of one 30-bit word of the GPS navigation-message layout that RTCM 2 is carried in.
// The word sits in the low 30 bits of `word` (24 data bits as received, then 6 parity bits) and
// bits 31 and 30 hold D29* and D30*, the last two parity bits of the word before.
#pragma once

#include <cstdint>

// The 24 source data bits of the word: the received ones, inverted when D30* is set.
std::uint32_t gpsWordData(std::uint32_t word);

// True when the word's six parity bits match its data and D29*/D30*.
bool gpsWordParityOk(std::uint32_t word);

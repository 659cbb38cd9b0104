// Byte-order reversal: destination byte count - 1 - i is source byte i.
#pragma once

#include <cstdint>

void reverseBytes(const std::uint8_t* source, std::uint8_t* destination, std::uint8_t count);

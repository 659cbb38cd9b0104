// The check word of checked BINR frames: CRC-16 with polynomial 0x1021, most significant bit
// first, initial value 0, no final XOR (the XMODEM parameters; "123456789" gives 0x31C3).
#pragma once

#include <cstdint>

std::uint16_t crc16(const std::uint8_t* bytes, std::uint16_t length);

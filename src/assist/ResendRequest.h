// What the receiver's latest 0x6F messages asked for again, per system. Message bits: 0 = 0x6A,
// 1 = 0x6B, 2 = 0x64, 3 = 0x65, 4 = 0x63, 5 = 0x62; satellite bit i names 0x62 slot i.
#pragma once

#include <cstdint>

struct ResendRequest {
    std::uint16_t gln_messages = 0;
    std::uint16_t gps_messages = 0;
    std::uint32_t gps_satellites = 0;
    std::uint32_t gln_satellites = 0;
};

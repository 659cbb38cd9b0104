// The fields that the frame reader copies out of the receiver messages it knows, one record per
// message id. Each field holds the body bytes at its position read as a little-endian value of its
// width (or kept as raw bytes where the width is not a plain integer); a field named bN starts at
// body byte N. A record changes only when a later frame of its id is decoded.
#pragma once

#include <array>
#include <cstdint>

// 0x88, the navigation solution: the position on WGS 84, the receiver's own estimate of its
// error, the GPS time of the solution, the velocities, the clock's frequency deviation and the
// status (bit 0: the receiver has a fix). The values are as sent: nothing here says whether the
// position is one (see navigationPosition in binr/NavigationPosition.h).
struct Msg88 {
    double latitude = 0.0;                            // radians
    double longitude = 0.0;                           // radians
    double height = 0.0;                              // metres above the ellipsoid
    float rms_error = 0.0f;                           // metres
    std::array<std::uint8_t, 10> time_of_week_ext{};  // milliseconds, the extended real as sent
    double time_of_week = 0.0;                        // time_of_week_ext as a double, milliseconds
    std::uint16_t week = 0;
    double latitude_velocity = 0.0;   // m/s
    double longitude_velocity = 0.0;  // m/s
    double height_velocity = 0.0;     // m/s
    float frequency_deviation = 0.0f;
    std::uint8_t status = 0;
};

struct Msg60 {
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::uint32_t b2 = 0;
    std::uint32_t b6 = 0;
};

struct Msg46 {
    std::uint32_t b0 = 0;
    std::uint8_t b4 = 0;
    std::uint8_t b5 = 0;
    std::uint16_t b6 = 0;
    std::uint8_t b8 = 0;
    std::uint8_t b9 = 0;
};

// 0x43: which fields a frame writes depends on its subtype (body byte 0): subtype 0 writes
// `flags0`, its five bits and `value`; subtype 2 writes `value`, `flags2` and its four bits; any
// other subtype writes `subtype` alone.
struct Msg43 {
    std::uint8_t subtype = 0;
    std::uint8_t flags0 = 0;
    bool flags0_bit0 = false;
    bool flags0_bit1 = false;
    bool flags0_bit2 = false;
    bool flags0_bit3 = false;
    bool flags0_bit7 = false;
    std::uint32_t value = 0;
    std::uint8_t flags2 = 0;
    bool flags2_bit4 = false;
    bool flags2_bit5 = false;
    bool flags2_bit6 = false;
    bool flags2_bit7 = false;
};

// 0x70: body bytes 1 to 21 (body byte 0 is skipped).
struct Msg70 {
    std::array<std::uint8_t, 21> bytes{};
};

struct Msg41 {
    std::uint32_t b0 = 0;
    std::uint32_t b4 = 0;
    std::uint32_t b8 = 0;
};

// 0x6F, the receiver's request for assistance data.
struct Msg6F {
    std::uint8_t system = 0;           // 1 GPS, 2 GLONASS
    std::uint16_t message_mask = 0;    // which assistance messages are wanted
    std::uint32_t satellite_mask = 0;  // bit i: satellite i + 1
};

// 0x93: a 16-byte header followed by 5-byte entries (a number byte and a 4-byte value).
struct Msg93 {
    static constexpr int kMaxEntries = 24;
    std::array<std::uint8_t, 16> header{};
    std::array<std::uint8_t, kMaxEntries> number{};
    std::array<std::uint32_t, kMaxEntries> value{};
    std::int8_t entries = 0;
};

// 0x52: the whole body, made of 7-byte records.
struct Msg52 {
    static constexpr int kCapacity = 256;
    std::uint8_t records_count = 0;
    std::array<std::uint8_t, kCapacity> records{};
};

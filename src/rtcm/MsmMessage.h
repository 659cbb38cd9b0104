// The multiple signal messages (MSM1-7 of every constellation, 1071-1137) read whole: the header,
// and per satellite the signals it carries and their carrier-to-noise densities (MSM4-7). What
// the stream monitor and satprobe show of an MSM comes from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Left unset until read: a message holds 64 of them, and only the first `count` are filled.
struct MsmSatellite {
    int id;                      // 1..64, as the satellite mask numbers it
    std::uint32_t signalMask;    // bit (signal identifier - 1) set for each signal with a cell
    std::uint32_t strong;        // the signals with a strength (MSM4-7, and not 0 in the message)
    std::array<float, 32> dbHz;  // by signal identifier - 1; only the `strong` entries are set
};

struct MsmMessage {
    int type = 0;
    int level = 0;  // 1..7
    int stationId = 0;
    // The epoch field: milliseconds of the week (BeiDou: of the BeiDou week); GLONASS: three bits of
    // the day of week above 27 bits of milliseconds of the GLONASS day.
    std::uint32_t epoch = 0;
    int count = 0;  // satellites, in mask order (the lowest identifier first)
    std::array<MsmSatellite, 64> satellites;
};

// Reads an MSM from its message number on into `out` (filled in place: the message is about 9 KiB);
// false for another type, or when the header and the cell mask do not fit or the mask has more
// than 64 cells. The strengths of a message too short for them are left out, its satellites and
// signals kept.
bool readMsmMessage(const std::uint8_t* message, std::size_t length, MsmMessage& out);

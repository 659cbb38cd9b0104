// The layout of the legacy RTCM 3 observation messages: 1001..1004 (GPS) and 1009..1012
// (GLONASS). After the message number comes a header (station, epoch time, synchronous flag,
// satellite count, smoothing fields), then one block per satellite that starts with its 6-bit
// number. The four variants of each constellation differ only in the block's size: L1, L1
// extended, L1/L2, L1/L2 extended. readLegacyObservations decodes a whole message into what the
// RTK page and the stream monitor show of it.
#pragma once

#include "rtcm/BitReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr int kGpsLegacyHeaderBits = 12 + 30 + 1 + 5 + 1 + 3;
inline constexpr int kGlonassLegacyHeaderBits = 12 + 27 + 1 + 5 + 1 + 3;
inline constexpr int kLegacySatelliteNumberBits = 6;

constexpr bool isGpsLegacyObservation(int type) { return type >= 1001 && type <= 1004; }
constexpr bool isGlonassLegacyObservation(int type) { return type >= 1009 && type <= 1012; }
constexpr bool isLegacyObservation(int type) {
    return isGpsLegacyObservation(type) || isGlonassLegacyObservation(type);
}

// 0..3 for L1, L1 extended, L1/L2, L1/L2 extended, of a legacy observation type.
constexpr int legacyObservationVariant(int type) {
    return isGlonassLegacyObservation(type) ? type - 1009 : type - 1001;
}
// The extended variants carry the carrier-to-noise densities.
constexpr bool isExtendedLegacyObservation(int type) { return legacyObservationVariant(type) % 2 == 1; }
// Whether the blocks carry L2 besides L1.
constexpr bool hasL2LegacyObservation(int type) { return legacyObservationVariant(type) >= 2; }

// The bits of one satellite's block, of a legacy observation type.
constexpr int legacyObservationBlockBits(int type) {
    constexpr int kGps[] = {58, 74, 101, 125};
    constexpr int kGlonass[] = {64, 79, 107, 130};
    const int variant = legacyObservationVariant(type);
    return isGlonassLegacyObservation(type) ? kGlonass[variant] : kGps[variant];
}

struct LegacyObservationHeader {
    int stationId = 0;
    // GPS: milliseconds of the GPS week (30 bits); GLONASS: milliseconds of the GLONASS day (27 bits).
    std::uint32_t epoch = 0;
    bool synchronous = false;  // more observation messages of the same epoch follow
    int satellites = 0;
};

// Reads the header from just after the message number; a short message marks `bits` overrun.
inline LegacyObservationHeader readLegacyObservationHeader(BitReader& bits, bool glonass) {
    LegacyObservationHeader header;
    header.stationId = static_cast<int>(bits.unsignedBits(12));
    header.epoch = static_cast<std::uint32_t>(bits.unsignedBits(glonass ? 27 : 30));
    header.synchronous = bits.unsignedBits(1) != 0;
    header.satellites = static_cast<int>(bits.unsignedBits(5));
    bits.skip(1 + 3);  // divergence-free smoothing, smoothing interval
    return header;
}

// One satellite's block: its number and, in the extended variants, its carrier-to-noise
// densities in units of 0.25 dB-Hz (0: the receiver gave none; always 0 in the other variants).
struct LegacySatellite {
    int number = 0;
    std::uint8_t l1Strength = 0;
    std::uint8_t l2Strength = 0;
};

struct LegacyObservations {
    int type = 0;
    LegacyObservationHeader header;
    // The satellites whose whole block the message holds, in message order (the 5-bit count
    // allows 31).
    int count = 0;
    std::array<LegacySatellite, 31> satellites{};
};

// A legacy observation message from its message number on; nothing for another type or when the
// header does not fit in `length` bytes.
std::optional<LegacyObservations> readLegacyObservations(const std::uint8_t* message, std::size_t length);

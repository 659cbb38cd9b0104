// The GNSS constellations the monitor tells apart, and the two-character signal codes
// ("1C", "2W", "5Q") of the signal identifiers in MSM signal masks.
#pragma once

#include <array>
#include <string>

enum class Constellation { GPS, GLONASS, Galileo, BeiDou, QZSS, SBAS };

inline constexpr std::array<Constellation, 6> kConstellations{Constellation::GPS,     Constellation::GLONASS,
                                                              Constellation::Galileo, Constellation::BeiDou,
                                                              Constellation::QZSS,    Constellation::SBAS};

const char* constellationName(Constellation constellation);

// The code of MSM signal `signalId` (1..32) of a constellation; "?<id>" for an unassigned one.
std::string msmSignalCode(Constellation constellation, int signalId);

// The satellite's usual name from its MSM satellite identifier (1..64): "G05", "R12", "E11",
// "C07", "J01", "S20" (SBAS PRN 120 is satellite 1).
std::string satelliteName(Constellation constellation, int satelliteId);

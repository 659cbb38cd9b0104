// The GNSS constellations whose satellites the bench places and tells apart: one enumeration for
// the RTCM catalogue, the stream monitor and its windows.
#pragma once

#include <array>

enum class Constellation { GPS, GLONASS, Galileo, BeiDou, QZSS, SBAS };

inline constexpr std::array<Constellation, 6> kConstellations{Constellation::GPS,     Constellation::GLONASS,
                                                              Constellation::Galileo, Constellation::BeiDou,
                                                              Constellation::QZSS,    Constellation::SBAS};

const char* constellationName(Constellation constellation);

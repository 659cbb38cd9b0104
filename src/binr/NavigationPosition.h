// What a 0x88 report says about the receiver's position: the position it reports, when that is
// one. Receivers fill the fields with whatever their solver holds before a fix, so a value that is
// not finite or lies outside the Earth's ranges is no position at all.
#pragma once

#include "binr/BinrRecords.h"
#include "binr/GeodeticPosition.h"

#include <optional>

// Heights a receiver on or above the ground may report: from a deep mine to high orbit.
inline constexpr double kLowestHeightMetres = -10000.0;
inline constexpr double kHighestHeightMetres = 1.0e7;

// The report's position; nothing when a coordinate is not finite, the latitude lies outside
// -pi/2..pi/2, the longitude outside -pi..2pi (receivers count it either way round) or the
// height outside the range above.
std::optional<GeodeticPosition> navigationPosition(const Msg88& report);

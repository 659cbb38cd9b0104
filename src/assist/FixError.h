// How far a reported position lies from a reference position on the WGS 84 ellipsoid: the offsets
// east, north and up in the reference's local horizon, reckoned through earth-centred coordinates,
// so they hold anywhere on the Earth and for any height. Also the position at given offsets from a
// reference, with which simulators and tests place fixes a known distance away.
#pragma once

#include "binr/GeodeticPosition.h"

struct FixError {
    double east = 0.0;   // metres
    double north = 0.0;  // metres
    double up = 0.0;     // metres; the fix's height above the reference's (negative below)

    // The distance in the reference's horizontal plane.
    double horizontal() const;
};

FixError fixError(const GeodeticPosition& reference, const GeodeticPosition& fix);

// The position that lies `east`, `north` and `up` metres from `reference` in its local horizon.
GeodeticPosition offsetPosition(const GeodeticPosition& reference, double east, double north, double up);

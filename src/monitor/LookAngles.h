// Where a satellite stands in a station's sky: azimuth from north through east and elevation
// above the station's ellipsoidal horizon, in degrees.
#pragma once

#include "monitor/Wgs84.h"

struct LookAngles {
    double azimuth = 0;    // 0 <= azimuth < 360
    double elevation = 0;  // -90 .. 90
};

LookAngles lookAngles(const Ecef& station, const Ecef& satellite);

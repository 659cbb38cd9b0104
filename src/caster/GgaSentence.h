// The NMEA GGA sentence a network RTK caster needs from its rover: where the rover is, so that
// the caster can compute corrections for that place (a virtual reference station, the nearest
// base). The bench reports a fixed position with fix quality 1 and the current UTC time.
#pragma once

#include <chrono>
#include <string>

struct GgaPosition {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double height = 0;     // metres above mean sea level
};

// "$GPGGA,hhmmss.ss,ddmm.mmmmm,N|S,dddmm.mmmmm,E|W,1,12,1.0,h.h,M,0.0,M,,*CS" with CR LF.
std::string BuildGgaSentence(const GgaPosition& position, std::chrono::system_clock::time_point utc);

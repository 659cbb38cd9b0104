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

// The heights a rover may report. The lowest dry land lies about 430 m below sea level, and
// nothing above 100 km is a rover that a caster serves corrections to; within these bounds the
// sentence also keeps to NMEA's 82 characters.
inline constexpr double kMinGgaHeight = -1000.0;
inline constexpr double kMaxGgaHeight = 100000.0;

// Latitude within -90..90, longitude within -180..180, height within the bounds above, none of
// them NaN or infinite.
bool reportablePosition(const GgaPosition& position);

// "$GPGGA,hhmmss.ss,ddmm.mmmmm,N|S,dddmm.mmmmm,E|W,1,12,1.0,h.h,M,0.0,M,,*CS" with CR LF; empty
// for a position that is not reportable, so no sentence with garbage numbers is ever built.
std::string buildGgaSentence(const GgaPosition& position, std::chrono::system_clock::time_point utc);

// The broadcast orbits a stream carries, as the monitor keeps them for its sky plot: Keplerian
// elements with harmonic corrections (GPS, Galileo, BeiDou, QZSS) and GLONASS's state vector at
// its reference time. Angles in radians, lengths in metres, times in seconds.
#pragma once

#include "rtcm/MsmSignalCodes.h"

#include <array>

struct KeplerEphemeris {
    Constellation constellation = Constellation::GPS;
    int satellite = 0;  // the MSM satellite identifier (QZSS: 1 for PRN 193)
    int message = 0;    // the RTCM message it came in (Galileo sends two kinds)
    double toe = 0;     // reference time, seconds of the system's week
    double sqrtA = 0;   // square root of the semi-major axis, m^1/2
    double e = 0;
    double i0 = 0, omega0 = 0, omega = 0, m0 = 0;
    double deltaN = 0, omegaDot = 0, iDot = 0;  // rad/s
    double cuc = 0, cus = 0, crc = 0, crs = 0, cic = 0, cis = 0;
    bool operator==(const KeplerEphemeris&) const = default;
};

struct GlonassEphemeris {
    int satellite = 0;                     // slot 1..24
    double tb = 0;                         // reference time, seconds of the day in Moscow time (UTC + 3 h)
    std::array<double, 3> position{};      // PZ-90, m
    std::array<double, 3> velocity{};      // m/s
    std::array<double, 3> acceleration{};  // luni-solar, m/s^2
    bool operator==(const GlonassEphemeris&) const = default;
};

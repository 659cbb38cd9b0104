// A satellite's earth-fixed position from broadcast Keplerian elements, by the user algorithm
// of the GPS interface document (the same for Galileo, QZSS and BeiDou's medium and inclined
// orbits, with each system's gravitational constant and earth rotation rate). BeiDou's
// geostationary satellites take their document's extra rotation of the orbital frame.
#pragma once

#include "monitor/BroadcastEphemeris.h"
#include "monitor/Wgs84.h"

// `time`: seconds of the system's own week (GPS, Galileo and QZSS: GPS time; BeiDou: BDT).
Ecef keplerPosition(const KeplerEphemeris& ephemeris, double time);

// Seconds from the ephemeris's reference time to `time`, across a week rollover.
double keplerAge(const KeplerEphemeris& ephemeris, double time);

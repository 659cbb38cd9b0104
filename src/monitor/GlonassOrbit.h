// A GLONASS satellite's earth-fixed position from its broadcast state vector, integrated from
// the reference time by fourth-order Runge-Kutta over the equations of motion of the GLONASS
// interface document (central field with the J2 term, the earth's rotation, and the broadcast
// luni-solar acceleration held constant).
#pragma once

#include "monitor/BroadcastEphemeris.h"
#include "monitor/Wgs84.h"

// `time`: seconds of the day in Moscow time, like the ephemeris's tb.
Ecef glonassPosition(const GlonassEphemeris& ephemeris, double time);

// Seconds from tb to `time`, across midnight.
double glonassAge(const GlonassEphemeris& ephemeris, double time);

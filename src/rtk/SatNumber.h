// The satellite numbers of the RTK monitor: GPS 1..32, SBAS 57..75, GLONASS 1..24.
#pragma once

#include "rtcm/Constellation.h"

// GPS PRN 1..32 -> 1..32; SBAS PRN 120..138 -> PRN - 63; GLONASS slot 1..24 -> 1..24;
// any other constellation or number -> 0 (the satellite is skipped).
int satNumber(Constellation system, int number);

// Highest satellite number that has an indicator label in the main window.
inline constexpr int kGpsRtkLabelCount = 32;
inline constexpr int kGlonassRtkLabelCount = 24;

// The satellite numbers of the RTK monitor: GPS 1..32, SBAS 57..75, GLONASS 1..24.
#pragma once

enum class GnssSystem { GPS, SBAS, GLONASS };

// GPS PRN 1..32 -> 1..32; SBAS PRN 120..138 -> PRN - 63; GLONASS slot 1..24 -> 1..24;
// anything else -> 0 (the satellite is skipped).
int satNumber(GnssSystem system, int number);

// Highest satellite number that has an indicator label in the main window.
inline constexpr int kGpsRtkLabelCount = 32;
inline constexpr int kGlonassRtkLabelCount = 24;

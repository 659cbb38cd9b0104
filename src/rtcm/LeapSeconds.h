// GPS time minus UTC: the leap seconds UTC has taken since the GPS epoch (1980-01-06). One table
// for the whole program: the reference time handed to receivers, the RTK page's epochs, the
// stream monitor's latency and the playback's pace all read it.
//
// To add the next leap second when the IERS announces one (its Bulletin C): append a line with
// the first UTC day on which it counts and the new total to kLeapSeconds in LeapSeconds.cpp, and
// cases on both sides of that day to tests/rtcm_leap_seconds_test.cpp.
#pragma once

#include <chrono>

// The offset at the UTC instant `utc`; 0 before 1981-07-01.
std::chrono::seconds gpsMinusUtc(std::chrono::system_clock::time_point utc);

// The offset at the instant that GPS time `gps` names, GPS time being counted on the same
// calendar as UTC (seconds since 1970-01-01 without leap seconds).
std::chrono::seconds gpsMinusUtcAtGps(std::chrono::system_clock::time_point gps);

// The table's newest offset, for times that carry no date.
std::chrono::seconds latestGpsMinusUtc();

// GnssTime and the time arithmetic of the RTK monitor: calendar and GPS week
// conversions, shifts and spans, the PC clock in UTC, and GPS <-> UTC by the leap-second table.
#pragma once

#include <cstdint>

class Clock;

// Whole seconds since 1970-01-01 00:00:00 plus a fraction; the zero value means "no time set".
// GPS time or UTC is known only from context.
struct GnssTime {
    std::int32_t time = 0;
    double sec = 0.0;
};

// Year 1970..2099 and month 1..12, else the zero time. Year..minute are truncated to integers;
// second keeps its fraction.
GnssTime timeFromCalendar(double year, double month, double day, double hour, double minute, double second);

// The GPS epoch + week weeks + s seconds; an s outside -1e9..1e9 counts as 0.
GnssTime timeFromGps(int week, double seconds_of_week);

// Seconds of week of t, and its GPS week in *week when week is not null.
double timeToGps(GnssTime t, int* week);

GnssTime timeShift(GnssTime t, double seconds);

// a - b in seconds.
double timeSpan(GnssTime a, GnssTime b);

// The clock's present UTC time to the millisecond.
GnssTime timeNowUtc(const Clock& clock);

// By the program's one leap-second table (rtcm/LeapSeconds.h).
GnssTime gpsToUtc(GnssTime t);
GnssTime utcToGps(GnssTime t);

// The GPS epoch 1980-01-06 00:00:00 (315964800 s).
GnssTime gpsEpoch();

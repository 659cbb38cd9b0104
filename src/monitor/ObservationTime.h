// How old an observation epoch is against the PC clock (the stream's latency). Epochs carry only
// a time within the week, the day or the hour; the nearest such time to "now" is taken, so a
// week, day or hour rollover between the epoch and its arrival is handled. GPS time runs ahead
// of UTC by the leap seconds of the program's one table (rtcm/LeapSeconds.h); BeiDou time runs
// 14 s behind GPS time; GLONASS time is UTC plus three hours.
#pragma once

#include <chrono>
#include <cstdint>

inline constexpr std::chrono::seconds kGpsMinusBeiDou{14};

// GPS milliseconds of the week at the UTC instant `utcNow`.
std::int64_t gpsMillisecondOfWeek(std::chrono::system_clock::time_point utcNow);

// Latency of an epoch stamped in GPS milliseconds of the week (GPS, Galileo, QZSS, SBAS).
std::chrono::milliseconds latencyOfGpsWeekTime(std::uint32_t millisecondOfWeek,
                                               std::chrono::system_clock::time_point utcNow);
// Latency of an epoch stamped in BeiDou milliseconds of the week.
std::chrono::milliseconds latencyOfBeiDouWeekTime(std::uint32_t millisecondOfWeek,
                                                  std::chrono::system_clock::time_point utcNow);
// Latency of an epoch stamped in GLONASS milliseconds of the day.
std::chrono::milliseconds latencyOfGlonassDayTime(std::uint32_t millisecondOfDay,
                                                  std::chrono::system_clock::time_point utcNow);
// Latency of an RTCM 2 epoch stamped with its modified Z-count (0.6 s units of the GPS hour).
std::chrono::milliseconds latencyOfZCount(int zCount, std::chrono::system_clock::time_point utcNow);

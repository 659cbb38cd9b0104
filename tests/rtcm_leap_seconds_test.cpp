// The leap-second table at its edges: GPS minus UTC before, at and after leap seconds, from UTC
// and from GPS time, against the IERS's announced values.
#include "rtcm/LeapSeconds.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

constexpr sys_seconds at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

TEST(LeapSeconds, GpsMinusUtcAtUtcInstants) {
    const struct {
        sys_seconds utc;
        int expected;
    } cases[] = {
        {at(1980, 1, 6), 0},
        {at(1981, 6, 30, 23, 59, 59), 0},
        {at(1981, 7, 1), 1},
        {at(1999, 8, 22), 13},
        {at(2008, 12, 31, 23, 59, 59), 14},
        {at(2009, 1, 1), 15},
        {at(2012, 7, 1), 16},
        {at(2015, 6, 30, 23, 59, 59), 16},
        {at(2015, 7, 1), 17},
        {at(2016, 12, 31, 23, 59, 59), 17},
        {at(2017, 1, 1), 18},
        {at(2026, 12, 15, 9, 41), 18},
    };
    for (const auto& c : cases) EXPECT_EQ(gpsMinusUtc(c.utc), seconds{c.expected}) << c.utc.time_since_epoch().count();
    EXPECT_EQ(latestGpsMinusUtc(), seconds{18});
}

TEST(LeapSeconds, GpsMinusUtcAtGpsInstantsTurnsWhenGpsTimeReachesTheLeap) {
    // UTC 2017-01-01 00:00:00 is GPS 00:00:18; the GPS second before it still belongs to 17 s.
    EXPECT_EQ(gpsMinusUtcAtGps(at(2017, 1, 1, 0, 0, 17)), seconds{17});
    EXPECT_EQ(gpsMinusUtcAtGps(at(2017, 1, 1, 0, 0, 18)), seconds{18});
    EXPECT_EQ(gpsMinusUtcAtGps(at(1981, 7, 1, 0, 0, 0)), seconds{0});
    EXPECT_EQ(gpsMinusUtcAtGps(at(1981, 7, 1, 0, 0, 1)), seconds{1});
}

}  // namespace

// The leap-second table at its edges: GPS minus UTC before, at and after leap seconds, from UTC
// and from GPS time, against the IERS's announced values.
#include "rtcm/LeapSeconds.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

constexpr sys_seconds At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

TEST(LeapSeconds, GpsMinusUtcAtUtcInstants) {
    const struct {
        sys_seconds utc;
        int expected;
    } cases[] = {
        {At(1980, 1, 6), 0},           {At(1981, 6, 30, 23, 59, 59), 0}, {At(1981, 7, 1), 1},
        {At(1999, 8, 22), 13},         {At(2008, 12, 31, 23, 59, 59), 14}, {At(2009, 1, 1), 15},
        {At(2012, 7, 1), 16},          {At(2015, 6, 30, 23, 59, 59), 16}, {At(2015, 7, 1), 17},
        {At(2016, 12, 31, 23, 59, 59), 17}, {At(2017, 1, 1), 18},         {At(2026, 12, 15, 9, 41), 18},
    };
    for (const auto& c : cases) EXPECT_EQ(GpsMinusUtc(c.utc), seconds{c.expected}) << c.utc.time_since_epoch().count();
    EXPECT_EQ(LatestGpsMinusUtc(), seconds{18});
}

TEST(LeapSeconds, GpsMinusUtcAtGpsInstantsTurnsWhenGpsTimeReachesTheLeap) {
    // UTC 2017-01-01 00:00:00 is GPS 00:00:18; the GPS second before it still belongs to 17 s.
    EXPECT_EQ(GpsMinusUtcAtGps(At(2017, 1, 1, 0, 0, 17)), seconds{17});
    EXPECT_EQ(GpsMinusUtcAtGps(At(2017, 1, 1, 0, 0, 18)), seconds{18});
    EXPECT_EQ(GpsMinusUtcAtGps(At(1981, 7, 1, 0, 0, 0)), seconds{0});
    EXPECT_EQ(GpsMinusUtcAtGps(At(1981, 7, 1, 0, 0, 1)), seconds{1});
}

}  // namespace

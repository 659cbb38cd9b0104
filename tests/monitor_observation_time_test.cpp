// The stream monitor's clock arithmetic against dates worked out by hand: the GPS time of week
// runs ahead of UTC by the leap seconds of the day and starts again on Sunday, and an epoch's
// latency is taken to the nearest week, day or hour, so a rollover between the epoch and its
// arrival costs nothing.
#include "monitor/ObservationTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

system_clock::time_point utc(year_month_day day, hours h, minutes m, seconds s) { return sys_days{day} + h + m + s; }

struct WeekCase {
    const char* name;
    system_clock::time_point utcNow;
    std::int64_t millisecondOfWeek;
};

const WeekCase kWeekCases[] = {
    // Wednesday 2016-04-13, 17 leap seconds.
    {"Wednesday2016", utc(2016y / April / 13, 0h, 0min, 0s), 3 * 86400000LL + 17000},
    // Saturday 23:59:50 UTC is already Sunday in GPS time, with 18 leap seconds.
    {"SundayRollover2026", utc(2026y / December / 12, 23h, 59min, 50s), 8000},
    // 1980-01-06, before the first leap second: the GPS epoch itself.
    {"GpsEpoch", utc(1980y / January / 6, 0h, 0min, 0s), 0},
};

class GpsWeek : public testing::TestWithParam<WeekCase> {};

TEST_P(GpsWeek, MillisecondOfWeekIsTheHandWorkedValue) {
    EXPECT_EQ(gpsMillisecondOfWeek(GetParam().utcNow), GetParam().millisecondOfWeek);
}

INSTANTIATE_TEST_SUITE_P(Dates, GpsWeek, testing::ValuesIn(kWeekCases),
                         [](const testing::TestParamInfo<WeekCase>& info) { return info.param.name; });

TEST(Latency, AcrossEachRolloverIsTheShortWayRound) {
    // Sunday 00:00:01 GPS time (18 leap seconds): an epoch stamped 2 s before the week's end is 3 s
    // old, not a week.
    const auto sunday = utc(2026y / December / 12, 23h, 59min, 43s);
    EXPECT_EQ(latencyOfGpsWeekTime(604798000u, sunday), 3000ms);
    // BeiDou time is 14 s behind GPS time: the same instant is Saturday 23:59:47 BDT.
    EXPECT_EQ(latencyOfBeiDouWeekTime(604787000u, sunday), 0ms);
    // GLONASS time is UTC + 3 h: 21:00:00 UTC is 00:00:00 the next Moscow day.
    EXPECT_EQ(latencyOfGlonassDayTime(86399500u, utc(2026y / December / 12, 21h, 0min, 0s)), 500ms);
    // A Z-count of the hour's last 0.6 s against 0.6 s into the next GPS hour.
    EXPECT_EQ(latencyOfZCount(5999, utc(2026y / December / 12, 12h, 59min, 42s) + 600ms), 1200ms);
    // An epoch from the future (a receiver clock ahead of the PC's) is a negative latency.
    EXPECT_EQ(latencyOfGpsWeekTime(2000u, sunday), -1000ms);
}

}  // namespace

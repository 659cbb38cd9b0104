/*
 * Finds the GPS minus UTC offset for an instant by walking one table from oldest to newest and
 * keeping the last row already reached. The rows must therefore stay in ascending order, which the
 * newest-offset lookup relies on too. Dates after the last row keep its offset.
 */
#include "rtcm/LeapSeconds.h"

#include <array>

namespace {

using namespace std::chrono;

struct LeapSecond {
    sys_days from;  // first UTC day with this offset
    seconds gpsMinusUtc;
};

// Oldest first.
constexpr std::array kLeapSeconds{
    LeapSecond{sys_days{year{1981} / July / 1}, seconds{1}},
    LeapSecond{sys_days{year{1982} / July / 1}, seconds{2}},
    LeapSecond{sys_days{year{1983} / July / 1}, seconds{3}},
    LeapSecond{sys_days{year{1985} / July / 1}, seconds{4}},
    LeapSecond{sys_days{year{1988} / January / 1}, seconds{5}},
    LeapSecond{sys_days{year{1990} / January / 1}, seconds{6}},
    LeapSecond{sys_days{year{1991} / January / 1}, seconds{7}},
    LeapSecond{sys_days{year{1992} / July / 1}, seconds{8}},
    LeapSecond{sys_days{year{1993} / July / 1}, seconds{9}},
    LeapSecond{sys_days{year{1994} / July / 1}, seconds{10}},
    LeapSecond{sys_days{year{1996} / January / 1}, seconds{11}},
    LeapSecond{sys_days{year{1997} / July / 1}, seconds{12}},
    LeapSecond{sys_days{year{1999} / January / 1}, seconds{13}},
    LeapSecond{sys_days{year{2006} / January / 1}, seconds{14}},
    LeapSecond{sys_days{year{2009} / January / 1}, seconds{15}},
    LeapSecond{sys_days{year{2012} / July / 1}, seconds{16}},
    LeapSecond{sys_days{year{2015} / July / 1}, seconds{17}},
    LeapSecond{sys_days{year{2017} / January / 1}, seconds{18}},
};

}  // namespace

seconds gpsMinusUtc(system_clock::time_point utc) {
    seconds offset{0};
    // 2016-12-31 23:59:59 passes every row but the last and gives 17; one second later gives 18.
    for (const LeapSecond& leap : kLeapSeconds)
        if (utc >= leap.from) offset = leap.gpsMinusUtc;
    return offset;
}

seconds gpsMinusUtcAtGps(system_clock::time_point gps) {
    // GPS time reaches a leap day's midnight `offset` seconds after UTC has.
    seconds offset{0};
    // Each row is tested with its own new offset. GPS 2017-01-01 00:00:17 less 18 s is still
    // 2016-12-31, so 17 holds; at 00:00:18 the offset becomes 18.
    for (const LeapSecond& leap : kLeapSeconds)
        if (gps - leap.gpsMinusUtc >= leap.from) offset = leap.gpsMinusUtc;
    return offset;
}

seconds latestGpsMinusUtc() { return kLeapSeconds.back().gpsMinusUtc; }

#include "rtk/GnssTime.h"

#include "platform/Clock.h"

#include <array>
#include <chrono>
#include <cmath>
#include <iterator>

namespace {

// The seconds are a signed 32-bit count; the arithmetic runs in 64 bits and wraps at the
// end, so that no intermediate step overflows.
std::int32_t wrap32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Truncation toward zero of a real that may lie outside every integer range (or be NaN).
std::int64_t truncate_to_int64(double value) {
    if (!(value > -1e15 && value < 1e15)) return 0;
    return static_cast<std::int64_t>(value);
}

constexpr int kFirstDay[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

struct LeapEntry {
    int year, month, day;
    double gps_minus_utc;
};

// Newest first; there is no entry after 2009-01-01.
constexpr LeapEntry kLeapSeconds[15] = {
    {2009, 1, 1, 15}, {2006, 1, 1, 14}, {1999, 1, 1, 13}, {1997, 7, 1, 12}, {1996, 1, 1, 11},
    {1994, 7, 1, 10}, {1993, 7, 1, 9},  {1992, 7, 1, 8},  {1991, 1, 1, 7},  {1990, 1, 1, 6},
    {1988, 1, 1, 5},  {1985, 7, 1, 4},  {1983, 7, 1, 3},  {1982, 7, 1, 2},  {1981, 7, 1, 1},
};

GnssTime leap_date(int index) {
    static const auto dates = [] {
        std::array<GnssTime, std::size(kLeapSeconds)> result{};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = time_from_calendar(kLeapSeconds[i].year, kLeapSeconds[i].month, kLeapSeconds[i].day, 0, 0, 0);
        return result;
    }();
    return dates[static_cast<std::size_t>(index)];
}

}  // namespace

GnssTime time_from_calendar(double year, double month, double day, double hour, double minute, double second) {
    const std::int64_t y = truncate_to_int64(year);
    const std::int64_t m = truncate_to_int64(month);
    if (y < 1970 || y > 2099 || m < 1 || m > 12) return {};
    const std::int64_t d = truncate_to_int64(day);
    const std::int64_t h = truncate_to_int64(hour);
    const std::int64_t mi = truncate_to_int64(minute);
    std::int64_t days = (y - 1970) * 365 + (y - 1969) / 4 + kFirstDay[m - 1] + d - 2;
    if (y % 4 == 0 && m >= 3) ++days;
    const double whole = std::isfinite(second) ? std::floor(second) : 0.0;
    GnssTime t;
    t.time = wrap32(days * 86400 + h * 3600 + mi * 60 + truncate_to_int64(whole));
    t.sec = std::isfinite(second) ? second - whole : 0.0;
    return t;
}

GnssTime gps_epoch() {
    static const GnssTime epoch = time_from_calendar(1980, 1, 6, 0, 0, 0);
    return epoch;
}

GnssTime time_from_gps(int week, double seconds_of_week) {
    double s = seconds_of_week;
    if (!(s >= -1e9 && s <= 1e9)) s = 0.0;
    const std::int64_t whole = static_cast<std::int64_t>(s);
    GnssTime t = gps_epoch();
    t.time = wrap32(static_cast<std::int64_t>(t.time) + static_cast<std::int64_t>(week) * 604800 + whole);
    t.sec = s - static_cast<double>(whole);
    return t;
}

double time_to_gps(GnssTime t, int* week) {
    const std::int64_t d = static_cast<std::int64_t>(t.time) - gps_epoch().time;
    const std::int64_t w = d / 604800;
    if (week) *week = static_cast<int>(w);
    return static_cast<double>(d - w * 604800) + t.sec;
}

GnssTime time_shift(GnssTime t, double seconds) {
    double fraction = t.sec + seconds;
    const double f = std::isfinite(fraction) ? std::floor(fraction) : 0.0;
    if (!std::isfinite(fraction)) fraction = 0.0;
    t.time = wrap32(static_cast<std::int64_t>(t.time) + truncate_to_int64(f));
    t.sec = fraction - f;
    return t;
}

double time_span(GnssTime a, GnssTime b) {
    return static_cast<double>(static_cast<std::int64_t>(a.time) - b.time) + a.sec - b.sec;
}

GnssTime time_now_utc(const Clock& clock) {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(clock.utcNow());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time_of_day{now - day};
    const double second = static_cast<double>(time_of_day.seconds().count()) +
                          static_cast<double>(time_of_day.subseconds().count()) * 0.001;
    return time_from_calendar(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                              static_cast<unsigned>(date.day()), time_of_day.hours().count(),
                              time_of_day.minutes().count(), second);
}

GnssTime utc_to_gps(GnssTime t) {
    for (int i = 0; i < static_cast<int>(std::size(kLeapSeconds)); ++i)
        if (time_span(t, leap_date(i)) >= 0.0) return time_shift(t, kLeapSeconds[i].gps_minus_utc);
    return t;
}

GnssTime gps_to_utc(GnssTime t) {
    for (int i = 0; i < static_cast<int>(std::size(kLeapSeconds)); ++i) {
        const GnssTime u = time_shift(t, -kLeapSeconds[i].gps_minus_utc);
        if (time_span(u, leap_date(i)) >= 0.0) return u;
    }
    return t;
}

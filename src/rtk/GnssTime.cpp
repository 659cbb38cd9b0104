/*
 * Keeps whole seconds and their fraction apart, so that large times do not cost the fraction its
 * precision. Calendar dates, including the GPS epoch and the clock's reading, enter through
 * timeFromCalendar; GPS weeks are offsets from that epoch. The UTC conversions are a timeShift by
 * the leap-second table's difference.
 */
#include "rtk/GnssTime.h"

#include "platform/Clock.h"
#include "rtcm/LeapSeconds.h"

#include <chrono>
#include <cmath>

namespace {

// The seconds are a signed 32-bit count; the arithmetic runs in 64 bits and wraps at the
// end, so that no intermediate step overflows.
std::int32_t wrap32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Truncation toward zero of a real that may lie outside every integer range (or be NaN).
std::int64_t truncateToInt64(double value) {
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    if (!(value > -1e15 && value < 1e15)) return 0;
    return static_cast<std::int64_t>(value);
}

// Day of the year on which each month begins in a common year.
constexpr int kFirstDay[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// The instant t names, for the leap-second table.
std::chrono::system_clock::time_point instant(GnssTime t) {
    using namespace std::chrono;
    const auto fraction = duration_cast<system_clock::duration>(duration<double>(std::isfinite(t.sec) ? t.sec : 0.0));
    return system_clock::time_point{seconds{t.time}} + fraction;
}

}  // namespace

GnssTime timeFromCalendar(double year, double month, double day, double hour, double minute, double second) {
    const std::int64_t y = truncateToInt64(year);
    const std::int64_t m = truncateToInt64(month);
    if (y < 1970 || y > 2099 || m < 1 || m > 12) return {};
    const std::int64_t d = truncateToInt64(day);
    const std::int64_t h = truncateToInt64(hour);
    const std::int64_t mi = truncateToInt64(minute);
    // Leap days of earlier years come from (y - 1969) / 4. For 1980-01-06: 3650 + 2 + 1 + 6 - 2 =
    // 3657 days, or 315964800 s.
    std::int64_t days = (y - 1970) * 365 + (y - 1969) / 4 + kFirstDay[m - 1] + d - 2;
    // This year's own leap day counts from March on. Divisibility by 4 is enough because 2000 was
    // a leap year and the range ends at 2099.
    if (y % 4 == 0 && m >= 3) ++days;
    const double whole = std::isfinite(second) ? std::floor(second) : 0.0;
    GnssTime t;
    t.time = wrap32(days * 86400 + h * 3600 + mi * 60 + truncateToInt64(whole));
    t.sec = std::isfinite(second) ? second - whole : 0.0;
    return t;
}

GnssTime gpsEpoch() {
    static const GnssTime epoch = timeFromCalendar(1980, 1, 6, 0, 0, 0);
    return epoch;
}

GnssTime timeFromGps(int week, double seconds_of_week) {
    double s = seconds_of_week;
    if (!(s >= -1e9 && s <= 1e9)) s = 0.0;
    const std::int64_t whole = static_cast<std::int64_t>(s);
    GnssTime t = gpsEpoch();
    t.time = wrap32(static_cast<std::int64_t>(t.time) + static_cast<std::int64_t>(week) * 604800 + whole);
    t.sec = s - static_cast<double>(whole);
    return t;
}

double timeToGps(GnssTime t, int* week) {
    const std::int64_t d = static_cast<std::int64_t>(t.time) - gpsEpoch().time;
    // Division truncates toward zero, so 10 s before the GPS epoch gives week 0 and -10 s, which
    // still add up to t.
    const std::int64_t w = d / 604800;
    if (week) *week = static_cast<int>(w);
    return static_cast<double>(d - w * 604800) + t.sec;
}

GnssTime timeShift(GnssTime t, double seconds) {
    double fraction = t.sec + seconds;
    // Rounding down keeps the new fraction from going negative: 0.25 shifted by -0.5 gives -0.25,
    // stored as one second less and 0.75. A sum that is not finite leaves the whole seconds alone
    // and clears the fraction.
    const double f = std::isfinite(fraction) ? std::floor(fraction) : 0.0;
    if (!std::isfinite(fraction)) fraction = 0.0;
    t.time = wrap32(static_cast<std::int64_t>(t.time) + truncateToInt64(f));
    t.sec = fraction - f;
    return t;
}

double timeSpan(GnssTime a, GnssTime b) {
    // The whole seconds are subtracted first, as integers, so close times keep their small
    // difference.
    return static_cast<double>(static_cast<std::int64_t>(a.time) - b.time) + a.sec - b.sec;
}

GnssTime timeNowUtc(const Clock& clock) {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(clock.utcNow());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time_of_day{now - day};
    const double second = static_cast<double>(time_of_day.seconds().count()) +
                          static_cast<double>(time_of_day.subseconds().count()) * 0.001;
    return timeFromCalendar(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                            static_cast<unsigned>(date.day()), time_of_day.hours().count(),
                            time_of_day.minutes().count(), second);
}

GnssTime utcToGps(GnssTime t) { return timeShift(t, static_cast<double>(gpsMinusUtc(instant(t)).count())); }

// t is GPS time here, so the table is searched by GPS instant; searching it as UTC could pick the
// wrong entry near a leap second.
GnssTime gpsToUtc(GnssTime t) { return timeShift(t, -static_cast<double>(gpsMinusUtcAtGps(instant(t)).count())); }

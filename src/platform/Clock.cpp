/*
 * Turns clock readings into elapsed times and calendar date-times. Elapsed times come from the
 * virtual steadyNow, so they follow whichever clock a subclass supplies. SystemClock builds its
 * local time from its own UTC reading, and both calendar conversions split an instant into fields
 * for dateTimeFromCalendar.
 */
#include "platform/Clock.h"

#include <ctime>

namespace {

using std::chrono::milliseconds;

// The cast drops fractions of a millisecond, so 1234.9 ms counts as 1234 and secondsSince gives
// 1.234.
long long millisecondsSince(Clock::Steady start, Clock::Steady now) {
    return std::chrono::duration_cast<milliseconds>(now - start).count();
}

}  // namespace

milliseconds Clock::elapsedSince(Steady start) const { return milliseconds(millisecondsSince(start, steadyNow())); }

double Clock::secondsSince(Steady start) const {
    return static_cast<double>(millisecondsSince(start, steadyNow())) / 1000.0;
}

std::chrono::system_clock::time_point SystemClock::utcNow() const { return std::chrono::system_clock::now(); }

DateTime SystemClock::localNow() const { return localDateTime(utcNow()); }

Clock::Steady SystemClock::steadyNow() const { return std::chrono::steady_clock::now(); }

DateTime utcDateTime(std::chrono::system_clock::time_point utc) {
    using namespace std::chrono;
    const auto ms = time_point_cast<milliseconds>(utc);
    // floor rather than a truncating cast keeps the time of day non-negative before 1970: -1 ms
    // becomes 23:59:59.999 on 1969-12-31.
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{ms - day};
    return dateTimeFromCalendar({static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                                 static_cast<int>(static_cast<unsigned>(date.day())),
                                 static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                                 static_cast<int>(time.seconds().count()),
                                 static_cast<int>(time.subseconds().count())});
}

DateTime localDateTime(std::chrono::system_clock::time_point utc) {
    using namespace std::chrono;
    const auto ms = time_point_cast<milliseconds>(utc);
    // Flooring to whole seconds leaves a remainder of 0 to 999 ms, even before 1970.
    const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(ms));
    std::tm local{};
    // Fills the caller's own tm, whereas localtime may share a static one between threads.
    localtime_r(&seconds, &local);
    const auto millisecond = (ms - floor<std::chrono::seconds>(ms)).count();
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    return dateTimeFromCalendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec, static_cast<int>(millisecond)});
}

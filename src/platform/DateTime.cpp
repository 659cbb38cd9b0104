/*
 * Converts between the day count and calendar fields by way of whole days since 1970, shifted by
 * kEpochOffsetDays. The format functions all split their value through calendarFromDateTime(),
 * except formatDuration(), which works on plain seconds.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Days between 1970-01-01 and the given civil date (proleptic Gregorian calendar).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // The counted year starts in March, which puts the leap day at its end. 1970-01-01 becomes
    // year 1969 with yoe 369 and doy 306, so doe is 135080 and 4 * 146097 + 135080 - 719468 gives
    // 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    // Division truncates toward zero, so a negative day is moved down first to land in the era
    // before.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

constexpr long long kEpochOffsetDays = 25569;  // 1899-12-30 to 1970-01-01
constexpr double kMillisecondsPerDay = 86400000.0;

}  // namespace

DateTime dateTimeFromCalendar(const CalendarTime& c) {
    const long long days =
        daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) + kEpochOffsetDays;
    const double ms = ((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond;
    return static_cast<double>(days) + ms / kMillisecondsPerDay;
}

CalendarTime calendarFromDateTime(DateTime value) {
    // Rounding before the split lets a carry run through: 23:59:59.9996 becomes midnight of the
    // next day, never a second of 60.
    long long totalMs = std::llround(value * kMillisecondsPerDay);
    long long days = totalMs / 86400000LL;
    long long ms = totalMs % 86400000LL;
    // Before 1899-12-30 the remainder is negative: -0.25 gives day 0 and -21600000 ms, turned here
    // into day -1 at 18:00.
    if (ms < 0) {
        ms += 86400000LL;
        --days;
    }
    CalendarTime c;
    civilFromDays(days - kEpochOffsetDays, c.year, c.month, c.day);
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.millisecond = static_cast<int>(ms % 1000);
    return c;
}

std::string formatDateTime(DateTime value) {
    const CalendarTime c = calendarFromDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return text;
}

std::string formatDuration(std::chrono::milliseconds elapsed) {
    // A negative duration shows as 0:00:00, and part seconds are dropped.
    const long long seconds = std::max<long long>(0, elapsed.count() / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string formatTimeOfDay(DateTime value) {
    const CalendarTime c = calendarFromDateTime(value);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", c.hour, c.minute, c.second);
    return text;
}

// Date-time as the program keeps it: days since 1899-12-30, the fraction being the time of day.
#pragma once

#include <chrono>
#include <string>

using DateTime = double;

struct CalendarTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

DateTime dateTimeFromCalendar(const CalendarTime& c);
CalendarTime calendarFromDateTime(DateTime value);

// A time of day as "h:mm:ss" (hours without a leading zero).
std::string formatTimeOfDay(DateTime value);
// A duration in whole seconds as "h:mm:ss", the hours going on past a day ("26:00:05").
std::string formatDuration(std::chrono::milliseconds elapsed);
// A date and time to the second as "YYYY-MM-DD hh:mm:ss".
std::string formatDateTime(DateTime value);

// A Clock for tests: "now" is whatever the test sets, in UTC and as local date-time.
#pragma once

#include "platform/Clock.h"

#include <chrono>

class ManualClock : public Clock {
public:
    ManualClock() = default;
    explicit ManualClock(std::chrono::system_clock::time_point utcNow) : utc(utcNow) {}

    // A UTC calendar time, to the millisecond.
    static std::chrono::system_clock::time_point at(int year, unsigned month, unsigned day, int hour = 0,
                                                    int minute = 0, int second = 0, int millisecond = 0) {
        using namespace std::chrono;
        return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{hour} +
               minutes{minute} + seconds{second} + milliseconds{millisecond};
    }

    std::chrono::system_clock::time_point utcNow() const override { return utc; }
    DateTime localNow() const override { return local; }

    void set(std::chrono::system_clock::time_point utcNow) { utc = utcNow; }
    void setLocal(const CalendarTime& time) { local = dateTimeFromCalendar(time); }

    std::chrono::system_clock::time_point utc = at(2020, 1, 1);
    DateTime local = 0;
};

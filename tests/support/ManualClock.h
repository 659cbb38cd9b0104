// A Clock for tests: "now" is whatever the test sets, in UTC, as local date-time and on the
// steady clock. advance() lets time pass on all three; stepWall() sets the wall clock the way NTP,
// a daylight-saving change or an operator would, leaving the steady clock where it is.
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
    Steady steadyNow() const override { return steady; }

    void set(std::chrono::system_clock::time_point utcNow) { utc = utcNow; }
    void setLocal(const CalendarTime& time) { local = dateTimeFromCalendar(time); }

    // Time passes: both wall clocks and the steady clock move on together.
    void advance(std::chrono::milliseconds elapsed) {
        stepWall(elapsed);
        steady += elapsed;
    }
    void advanceSeconds(double seconds) {
        advance(std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + (seconds < 0 ? -0.5 : 0.5))));
    }
    // The wall clock is set forward or back; no time passes.
    void stepWall(std::chrono::milliseconds step) {
        utc += step;
        local += static_cast<double>(step.count()) / 86400000.0;
    }

    std::chrono::system_clock::time_point utc = at(2020, 1, 1);
    DateTime local = 0;
    Steady steady = Steady{} + std::chrono::hours(1);
};

// The one source of "now" for the whole program, so tests can set the time instead of sleeping.
// Times of day that are shown or stored come from the wall clock (UTC or local); durations are
// measured on the steady clock, which an NTP correction, a daylight-saving change or an operator
// setting the clock cannot make jump.
#pragma once

#include "platform/DateTime.h"

#include <chrono>

class Clock {
public:
    using Steady = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    // Current time in UTC.
    virtual std::chrono::system_clock::time_point utcNow() const = 0;
    // Current local date-time as days since 1899-12-30.
    virtual DateTime localNow() const = 0;
    // A point on a clock that only moves forward; only differences between two of them mean anything.
    virtual Steady steadyNow() const = 0;

    // The time since `start` on the steady clock, to the millisecond.
    std::chrono::milliseconds elapsedSince(Steady start) const;
    // The same in seconds, to the millisecond.
    double secondsSince(Steady start) const;
};

// The machine's real clock.
class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point utcNow() const override;
    DateTime localNow() const override;
    Steady steadyNow() const override;
};

// A UTC instant as a date-time (days since 1899-12-30 in UTC), to the millisecond.
DateTime utcDateTime(std::chrono::system_clock::time_point utc);
// A UTC instant as the local date-time of the process's time zone, to the millisecond.
DateTime localDateTime(std::chrono::system_clock::time_point utc);

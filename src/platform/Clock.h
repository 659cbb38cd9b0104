// The one source of "now" for the whole program, so tests can set the time instead of sleeping.
#pragma once

#include "platform/DateTime.h"

#include <chrono>

class Clock {
public:
    virtual ~Clock() = default;
    // Current time in UTC.
    virtual std::chrono::system_clock::time_point utcNow() const = 0;
    // Current local date-time as days since 1899-12-30.
    virtual DateTime localNow() const = 0;
};

// The machine's real clock.
class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point utcNow() const override;
    DateTime localNow() const override;
};

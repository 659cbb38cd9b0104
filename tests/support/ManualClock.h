// A Clock for tests: "now" is whatever the test sets.
#pragma once

#include "platform/Clock.h"

class ManualClock : public Clock {
public:
    std::chrono::system_clock::time_point utcNow() const override { return utc; }
    DateTime localNow() const override { return local; }

    void setLocal(const CalendarTime& time) { local = dateTimeFromCalendar(time); }

    std::chrono::system_clock::time_point utc{};
    DateTime local = 0;
};

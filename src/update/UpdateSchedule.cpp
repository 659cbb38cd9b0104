/*
 * Turns the chosen period into a stored due date, and at start-up tests that date against the
 * current time.
 */
#include "update/UpdateSchedule.h"

#include <cmath>

bool startupCheckIsDue(std::optional<int> upOptions, std::optional<DateTime> upDate, DateTime now) {
    if (!upOptions || *upOptions == 0) return false;
    return upDate && now >= *upDate;
}

UpdateSchedule scheduleToStore(bool automatic, int periodIndex, DateTime now) {
    if (!automatic) return {0, 0, now};
    // Dropping the time of day puts due dates at midnight: from 45000.75 a daily check falls due
    // at 45001.
    const DateTime today = std::floor(now);
    switch (periodIndex) {
        case 0:
            return {1, 0, now};
        case 1:
            return {1, 1, today + 1};
        case 2:
            return {1, 2, today + 7};
        case 3:
            return {1, 3, today + 30};
        default:
            return {1, periodIndex, today};
    }
}

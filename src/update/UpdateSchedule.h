// When the automatic update check is due: the start-up decision on the stored options, and the
// options the update options window stores for the operator's choice. Dates are the program's
// date-time values (days since 1899-12-30, local time).
#pragma once

#include "platform/DateTime.h"

#include <optional>

// The start-up check runs when automatic checks are on ("UpOptions" present and not 0) and the
// stored due date ("UpDate") exists and has come.
bool startupCheckIsDue(std::optional<int> upOptions, std::optional<DateTime> upDate, DateTime now);

struct UpdateSchedule {
    int upOptions = 0;  // 1 automatic checks on, 0 off
    int upTerms = 0;    // the period's item index, -1 when none is chosen
    DateTime upDate = 0;
};

// The values stored when the options window closes. Periods: 0 every start (due now), 1 daily,
// 2 weekly, 3 monthly (due 1, 7 or 30 days after today, at 00:00); no period chosen: due today
// at 00:00. Automatic checks off: "0", "0" and now.
UpdateSchedule scheduleToStore(bool automatic, int periodIndex, DateTime now);

// The Assisted page's date and time pickers as the transfer uses them: the manual reference
// date-time in UTC (the date of one picker with the time of day of the other), and both set at once.
#pragma once

#include "platform/DateTime.h"

#include <functional>

struct TimePickers {
    std::function<DateTime()> picked;
    std::function<void(DateTime)> show;
};

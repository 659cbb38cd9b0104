// When the DIFF stream last named each satellite, as local date-times (0 = never).
// Stamped by the DIFF display, read by the ageing at every dispatch.
#pragma once

#include "platform/DateTime.h"

#include <array>

struct DiffTimes {
    std::array<DateTime, 33> gps{};      // index 1..32
    std::array<DateTime, 25> glonass{};  // index 1..24
};

// One navigation solution that the fix monitor found after a restart: its time from the restart,
// the position it reports (nothing when the report holds none) and the receiver's own estimate of
// its error.
#pragma once

#include "binr/GeodeticPosition.h"

#include <optional>

struct FixReport {
    double ttffSeconds = 0.0;
    std::optional<GeodeticPosition> position{};
    std::optional<double> receiverRmsMetres{};  // nothing when the report's value is not finite
};

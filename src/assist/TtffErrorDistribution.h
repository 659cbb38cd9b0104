// The cumulative distribution of a series' horizontal errors, as its plot draws it: the known
// errors in ascending order, each with the share of those errors at or below it (the last is 1).
// Two series are compared by laying their distributions over each other.
#pragma once

#include "assist/TtffStatistics.h"

#include <vector>

struct ErrorDistributionPoint {
    double metres = 0.0;
    double share = 0.0;  // 0 < share <= 1
};

std::vector<ErrorDistributionPoint> errorDistribution(const std::vector<TtffError>& errors);

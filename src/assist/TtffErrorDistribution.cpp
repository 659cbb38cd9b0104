#include "assist/TtffErrorDistribution.h"

#include <algorithm>

std::vector<ErrorDistributionPoint> errorDistribution(const std::vector<TtffError>& errors) {
    std::vector<double> known;
    for (const TtffError& error : errors)
        if (error) known.push_back(*error);
    std::sort(known.begin(), known.end());
    std::vector<ErrorDistributionPoint> points;
    const double n = static_cast<double>(known.size());
    for (std::size_t i = 0; i < known.size(); ++i) {
        // Equal errors make one step, at the share of the last of them.
        if (i + 1 < known.size() && known[i + 1] == known[i]) continue;
        points.push_back({known[i], static_cast<double>(i + 1) / n});
    }
    return points;
}

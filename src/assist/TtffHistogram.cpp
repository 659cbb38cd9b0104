/*
 * Sorts times to first fix into bins of whole seconds, with one more slot after them for timeouts.
 * BinSecondsFor finds one width for several series; passed to Of for each, it makes their bins
 * line up.
 */
#include "assist/TtffHistogram.h"

#include <algorithm>
#include <cmath>

int TtffHistogram::BinSecondsFor(const std::vector<std::vector<TtffOutcome>>& series) {
    double longest = 0.0;
    for (const auto& outcomes : series)
        for (const auto& outcome : outcomes)
            if (outcome) longest = std::max(longest, *outcome);
    return std::max(1, static_cast<int>(std::ceil(longest / kBins)));
}

TtffHistogram TtffHistogram::Of(const std::vector<TtffOutcome>& outcomes, int binSeconds) {
    TtffHistogram histogram;
    histogram.binSeconds = std::max(1, binSeconds);
    for (const auto& outcome : outcomes) {
        // With 5 s bins, 12.3 s falls in bin 2, labelled 10 to 15. A time at or past the last
        // bin's end is held in that bin, or it would land among the timeouts.
        const int bin = outcome ? std::min(kBins - 1, static_cast<int>(*outcome / histogram.binSeconds)) : kBins;
        ++histogram.counts[static_cast<std::size_t>(bin)];
    }
    return histogram;
}

std::string TtffHistogram::label(int bin) const {
    if (bin >= kBins) return "timeout";
    return std::to_string(bin * binSeconds) + "\u2013" + std::to_string((bin + 1) * binSeconds);
}

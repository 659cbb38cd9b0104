// The distribution of a TTFF series' outcomes as its plots show it: ten bins of whole seconds,
// wide enough for the longest fix, then one bin of the timeouts. Two series are compared over
// the same bins, made wide enough for the longer of them.
#pragma once

#include "assist/TtffStatistics.h"

#include <string>
#include <vector>

struct TtffHistogram {
    static constexpr int kBins = 10;  // of fixes; the timeouts' bin comes after them

    int binSeconds = 1;
    std::vector<int> counts = std::vector<int>(kBins + 1, 0);

    // The width of the bins that hold the longest fix of all these series.
    static int BinSecondsFor(const std::vector<std::vector<TtffOutcome>>& series);
    static TtffHistogram Of(const std::vector<TtffOutcome>& outcomes, int binSeconds);

    // The bin's caption: "0–2", ..., "timeout".
    std::string label(int bin) const;
};

// The numbers of a series of time-to-first-fix trials: how many cycles, fixes and timeouts, and
// the mean, median, spread, percentiles and extremes of the fixes' times, and the percentiles of
// their horizontal errors; and the verdict of a
// percentile criterion such as "95 % of the cycles fix within 20 s", where a timeout counts as a
// failure beyond any limit. Plain C++ so the series' window and its tests share one reckoning.
#pragma once

#include <optional>
#include <vector>

// One cycle's outcome: its time to first fix in seconds, or nothing when it timed out.
using TtffOutcome = std::optional<double>;

// A cycle's horizontal error in metres against the reference; nothing when it has no fix, the fix
// reported no position or there was no reference.
using TtffError = std::optional<double>;

// A percentile of all cycles that has to lie within a limit; with a limit in metres too, a cycle
// counts within it only when its fix also lies within that distance of the reference.
struct TtffCriterion {
    double percentile = 95.0;
    double limitSeconds = 20.0;
    std::optional<double> limitMetres{};
};

struct TtffVerdict {
    bool decided = false;  // false without any cycle
    bool pass = false;
    // The criterion's percentile over all cycles; nothing when it falls on timeouts.
    std::optional<double> reached;
};

struct TtffStatistics {
    int cycles = 0;
    int fixes = 0;
    int timeouts = 0;
    // Over the fixes only; nothing without fixes (the standard deviation needs two).
    std::optional<double> mean;
    std::optional<double> median;
    std::optional<double> standardDeviation;  // the sample's, with n - 1
    std::optional<double> percentile68;
    std::optional<double> percentile95;
    std::optional<double> minimum;
    std::optional<double> maximum;
    // The horizontal errors of the fixes that have one, in metres.
    std::optional<double> errorMedian;
    std::optional<double> error68;
    std::optional<double> error95;
    std::optional<double> errorMaximum;

    // `errors` holds each cycle's horizontal error beside `outcomes`, or is empty when none is known.
    static TtffStatistics Of(const std::vector<TtffOutcome>& outcomes, const std::vector<TtffError>& errors = {});

    // The p-th percentile (0..100) of ascending `sorted` values by linear interpolation between
    // the closest ranks, at rank p/100 * (n - 1) counted from 0 (numpy's default, Python's
    // statistics.quantiles with method "inclusive"). Infinite values may close the list: a
    // percentile that needs one of them is infinite. Nothing for an empty list.
    static std::optional<double> Percentile(const std::vector<double>& sorted, double p);

    // The criterion's percentile over all cycles, timeouts as infinitely long, against its limit.
    // With a limit in metres, a cycle whose error is unknown or beyond it counts as a timeout.
    static TtffVerdict Judge(const std::vector<TtffOutcome>& outcomes, const TtffCriterion& criterion,
                             const std::vector<TtffError>& errors = {});
};

/*
 * Reduces the outcomes of a series to its statistics and judges them against a criterion. Both
 * ways sort the times and share one percentile function, but they treat a missing time
 * differently: the statistics leave it out, while the verdict keeps it as an infinite time, so
 * that cycles without a fix weigh on the result.
 */
#include "assist/TtffStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

std::vector<double> sortedFixes(const std::vector<TtffOutcome>& outcomes) {
    std::vector<double> fixes;
    for (const auto& outcome : outcomes)
        if (outcome) fixes.push_back(*outcome);
    std::sort(fixes.begin(), fixes.end());
    return fixes;
}

std::vector<double> sortedErrors(const std::vector<TtffOutcome>& outcomes, const std::vector<TtffError>& errors) {
    std::vector<double> known;
    // An error counts only beside a fix of the same index; a shorter or empty error list just
    // leaves the remaining cycles without one.
    for (std::size_t i = 0; i < errors.size() && i < outcomes.size(); ++i)
        if (outcomes[i] && errors[i]) known.push_back(*errors[i]);
    std::sort(known.begin(), known.end());
    return known;
}

}  // namespace

std::optional<double> TtffStatistics::Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return std::nullopt;
    // For ten values and p = 95 the rank is 0.95 * 9 = 8.55, so the result lies 55 % of the way
    // from sorted[8] to sorted[9]. The empty list has to be gone by now, since size() - 1 would
    // wrap.
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const double fraction = rank - static_cast<double>(below);
    // On a rank exactly, the value itself: an infinite neighbour must not turn it into NaN.
    if (fraction == 0.0 || below + 1 >= sorted.size()) return sorted[below];
    // Interpolating between two infinite values would compute infinity minus infinity, which is
    // NaN.
    if (std::isinf(sorted[below + 1])) return sorted[below + 1];
    return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

TtffStatistics TtffStatistics::Of(const std::vector<TtffOutcome>& outcomes, const std::vector<TtffError>& errors) {
    TtffStatistics s;
    const std::vector<double> known = sortedErrors(outcomes, errors);
    s.errorMedian = Percentile(known, 50.0);
    s.error68 = Percentile(known, 68.0);
    s.error95 = Percentile(known, 95.0);
    if (!known.empty()) s.errorMaximum = known.back();
    const std::vector<double> fixes = sortedFixes(outcomes);
    s.cycles = static_cast<int>(outcomes.size());
    s.fixes = static_cast<int>(fixes.size());
    // Every ended cycle without a time lands here, including one that failed because its port went
    // away.
    s.timeouts = s.cycles - s.fixes;
    if (fixes.empty()) return s;

    const double n = static_cast<double>(fixes.size());
    const double mean = std::accumulate(fixes.begin(), fixes.end(), 0.0) / n;
    s.mean = mean;
    s.median = Percentile(fixes, 50.0);
    // A single fix would divide by n - 1 = 0.
    if (fixes.size() >= 2) {
        double squares = 0.0;
        for (double value : fixes) squares += (value - mean) * (value - mean);
        s.standardDeviation = std::sqrt(squares / (n - 1.0));
    }
    s.percentile68 = Percentile(fixes, 68.0);
    s.percentile95 = Percentile(fixes, 95.0);
    s.minimum = fixes.front();
    s.maximum = fixes.back();
    return s;
}

TtffVerdict TtffStatistics::Judge(const std::vector<TtffOutcome>& outcomes, const TtffCriterion& criterion,
                                  const std::vector<TtffError>& errors) {
    TtffVerdict verdict;
    if (outcomes.empty()) return verdict;
    // Works on a copy, in which a cycle that misses the limit in metres loses its time and so
    // counts like a timeout.
    std::vector<TtffOutcome> within = outcomes;
    if (criterion.limitMetres)
        for (std::size_t i = 0; i < within.size(); ++i)
            if (i >= errors.size() || !errors[i] || *errors[i] > *criterion.limitMetres) within[i].reset();
    std::vector<double> all = sortedFixes(within);
    // Infinity sorts after every time, so padding at the end keeps the list ascending. With 20
    // cycles, one of them a timeout, the 95th percentile has rank 18.05 and touches the infinite
    // entry at index 19, so the criterion fails.
    all.resize(within.size(), std::numeric_limits<double>::infinity());
    const double reached = *Percentile(all, criterion.percentile);
    verdict.decided = true;
    verdict.pass = reached <= criterion.limitSeconds;
    if (!std::isinf(reached)) verdict.reached = reached;
    return verdict;
}

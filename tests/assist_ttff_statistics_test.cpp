// The numbers of a TTFF series and the verdict of its percentile criterion, against values
// computed independently with Python's statistics module (mean, median, stdev, and
// quantiles(data, n=100, method="inclusive") for the percentiles).
#include "assist/TtffStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// An empty outcome is a cycle without a fix, so the tables can mix times and timeouts in one list.
constexpr auto kTimeout = std::nullopt;
using Outcomes = std::vector<TtffOutcome>;

// One series with its expected numbers. The counts cover every cycle, but the seven values are
// taken over the fixes alone. The name becomes part of the test's name, so it must hold only
// characters that are valid there.
struct StatisticsCase {
    std::string name;
    Outcomes outcomes;
    int fixes;
    int timeouts;
    double mean, median, stdev, p68, p95, min, max;
};

// Expected values: python3 -c "import statistics as st; d=[...]; print(st.mean(d), st.median(d),
// st.stdev(d), st.quantiles(d, n=100, method='inclusive')[67], ...[94], min(d), max(d))" on the
// fixes of each case.
const StatisticsCase kStatistics[] = {
    {"EightFixes",
     {12.4, 8.1, 15.7, 9.9, 11.2, 30.5, 7.3, 10.0},
     8,
     0,
     13.1375,
     10.6,
     7.484257287323649,
     12.111999999999998,
     25.32,
     7.3,
     30.5},
    {"ThreeFixesTwoTimeouts", {5.0, kTimeout, 7.5, 6.25, kTimeout}, 3, 2, 6.25, 6.25, 1.25, 6.7, 7.375, 5.0, 7.5},
    {"TwoFixesOneTimeout", {kTimeout, 16.0, 14.0}, 2, 1, 15.0, 15.0, 1.4142135623730951, 15.36, 15.9, 14.0, 16.0},
};

class StatisticsTable : public ::testing::TestWithParam<StatisticsCase> {};

// Timeouts raise the cycle count without shifting the values. For 5.0, 7.5, 6.25 and two timeouts,
// the 68th percentile lies at position 0.68 * 2 = 1.36 of the sorted fixes, giving 6.25 + 0.36 *
// 1.25 = 6.7. The deviation divides by n - 1: sqrt(3.125 / 2) = 1.25.
TEST_P(StatisticsTable, MatchesIndependentlyComputedValues) {
    const StatisticsCase& c = GetParam();
    const TtffStatistics s = TtffStatistics::Of(c.outcomes);
    EXPECT_EQ(s.cycles, static_cast<int>(c.outcomes.size()));
    EXPECT_EQ(s.fixes, c.fixes);
    EXPECT_EQ(s.timeouts, c.timeouts);
    // These are optionals that are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(s.mean && s.median && s.standardDeviation && s.percentile68 && s.percentile95 && s.minimum &&
                s.maximum);
    EXPECT_NEAR(*s.mean, c.mean, 1e-9);
    EXPECT_NEAR(*s.median, c.median, 1e-9);
    EXPECT_NEAR(*s.standardDeviation, c.stdev, 1e-9);
    EXPECT_NEAR(*s.percentile68, c.p68, 1e-9);
    EXPECT_NEAR(*s.percentile95, c.p95, 1e-9);
    // The extremes are taken from the input unchanged, so they get a tighter comparison than the
    // computed values.
    EXPECT_DOUBLE_EQ(*s.minimum, c.min);
    EXPECT_DOUBLE_EQ(*s.maximum, c.max);
}

INSTANTIATE_TEST_SUITE_P(Series, StatisticsTable, ::testing::ValuesIn(kStatistics),
                         [](const auto& info) { return info.param.name; });

// A single fix has a mean and percentiles equal to itself, but its deviation would divide by n - 1
// = 0 and is left empty.
TEST(TtffStatisticsTest, OneFixHasNoSpreadAndOnlyTimeoutsHaveNoValues) {
    const TtffStatistics one = TtffStatistics::Of({kTimeout, 14.0});
    ASSERT_TRUE(one.mean && one.percentile95);
    EXPECT_DOUBLE_EQ(*one.mean, 14.0);
    EXPECT_DOUBLE_EQ(*one.percentile95, 14.0);
    EXPECT_FALSE(one.standardDeviation);

    const TtffStatistics none = TtffStatistics::Of({kTimeout, kTimeout});
    EXPECT_EQ(none.cycles, 2);
    EXPECT_EQ(none.timeouts, 2);
    // Joined with "or", so a single value present among those listed fails the check.
    EXPECT_FALSE(none.mean || none.median || none.percentile68 || none.minimum || none.maximum);
}

// One series judged against a criterion, given as a percentage and a limit in seconds.
struct VerdictCase {
    std::string name;
    Outcomes outcomes;
    TtffCriterion criterion;
    bool pass;
    std::optional<double> reached;  // nothing: the percentile falls on timeouts
};

// Both lists are copied into the table below and must be defined before it, since namespace-scope
// objects in one source file are initialised in order.
const Outcomes kEight{12.4, 8.1, 15.7, 9.9, 11.2, 30.5, 7.3, 10.0};
const Outcomes kWithTimeouts{5.0, kTimeout, 7.5, 6.25, kTimeout};

// Reached values from the same quantiles call; for the cases with timeouts on the sorted list
// [5.0, 6.25, 7.5, 1e300, 1e300], the stand-in for the two timeouts.
const VerdictCase kVerdicts[] = {
    {"NinetyFiveWithin20Fails", kEight, {95, 20}, false, 25.32},
    {"NinetyFiveWithin30Passes", kEight, {95, 30}, true, 25.32},
    {"SixtyEightWithin20Passes", kEight, {68, 20}, true, 12.111999999999998},
    {"LimitIsInclusive", kEight, {50, 10.6}, true, 10.6},
    {"HalfOnAFixPasses", kWithTimeouts, {50, 20}, true, 7.5},
    {"FortyOnAFixPasses", kWithTimeouts, {40, 7}, true, 7.0},
    {"SixtyTouchesATimeoutAndFails", kWithTimeouts, {60, 1000}, false, std::nullopt},
    {"NinetyFiveOnATimeoutFails", kWithTimeouts, {95, 1000}, false, std::nullopt},
};

// Unlike the statistics, the verdict ranks timeouts too, above every fix. With 5.0, 6.25, 7.5 and
// two timeouts, 40 % is position 0.4 * 4 = 1.6 and gives 6.25 + 0.6 * 1.25 = 7.0. At 60 % the
// position is 2.4, which leans on a timeout, so no limit, however large, can be met.
class VerdictTable : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTable, JudgesThePercentileOfAllCycles) {
    const VerdictCase& c = GetParam();
    const TtffVerdict v = TtffStatistics::Judge(c.outcomes, c.criterion);
    EXPECT_TRUE(v.decided);
    EXPECT_EQ(v.pass, c.pass);
    // Presence is compared first, so that the value is read below only when both sides have one.
    ASSERT_EQ(v.reached.has_value(), c.reached.has_value());
    if (c.reached) {
        EXPECT_NEAR(*v.reached, *c.reached, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Criteria, VerdictTable, ::testing::ValuesIn(kVerdicts),
                         [](const auto& info) { return info.param.name; });

// An undecided verdict is kept apart from a failed one: with no cycles there is nothing to judge.
TEST(TtffStatisticsTest, NoCyclesNoVerdict) { EXPECT_FALSE(TtffStatistics::Judge({}, TtffCriterion{}).decided); }

// Infinity ranks as a timeout here. At 50 % the position is exactly 1 and the neighbour's weight
// is 0; multiplying that by infinity would give NaN, so the neighbour must be left out. At 51 %
// the position is 1.02 and the infinite neighbour decides.
TEST(TtffStatisticsTest, PercentileNeverMixesAFixWithAnInfiniteNeighbour) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(*TtffStatistics::Percentile({1.0, 2.0, inf}, 50.0), 2.0);
    EXPECT_TRUE(std::isinf(*TtffStatistics::Percentile({1.0, 2.0, inf}, 51.0)));
    EXPECT_FALSE(TtffStatistics::Percentile({}, 50.0));
}

}  // namespace

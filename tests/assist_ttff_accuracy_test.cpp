// A TTFF series that measures each fix against a reference position, against a manual clock with
// the fix monitor's solutions handed in by the test: the errors each cycle keeps, the accuracy
// gate that counts earlier fixes as coarse and times a cycle out when it is never met, which
// reference is used, the error statistics and a criterion with a distance, and the CSV report
// read back column by column; the errors' cumulative distribution.
#include "assist/Degrees.h"
#include "assist/FixError.h"
#include "assist/TtffCampaign.h"
#include "assist/TtffErrorDistribution.h"
#include "assist/TtffReport.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const GeodeticPosition kSurveyed{55.7512 * kRadiansPerDegree, 37.6184 * kRadiansPerDegree, 150.0};
const GeodeticPosition kAssistance{55.7 * kRadiansPerDegree, 37.6 * kRadiansPerDegree, 100.0};

// A solution `east` metres east and `up` metres above `around`, `seconds` after the restart.
FixReport solution(double seconds, const GeodeticPosition& around, double east, double up = 0.0) {
    return {seconds, offsetPosition(around, east, 0.0, up), 2.5};
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

class TtffAccuracyTest : public ::testing::Test {
protected:
    TtffCampaignSettings Settings(int cycles) const {
        TtffCampaignSettings s;
        s.cycles = cycles;
        s.pauseSeconds = 0;
        s.waitLimitSeconds = 60;
        return s;
    }
    // A fix the gate lets through ends the cycle, as the fix monitor does.
    bool Solution(const FixReport& fix) {
        if (!campaign.Accepts(0, fix)) return false;
        campaign.OnFix(0, fix);
        return true;
    }

    ManualClock clock;
    std::optional<GeodeticPosition> assistance = kAssistance;
    int stopped = 0;
    TtffCampaign campaign{clock, [this] { return assistance; }};
    const int receiver = campaign.addReceiver({}, {}, {{}, {}, {}, [this] { ++stopped; }});
};

TEST_F(TtffAccuracyTest, WithoutAGateTheFirstFixEndsTheCycleWithItsErrors) {
    TtffCampaignSettings s = Settings(2);
    s.surveyedReference = kSurveyed;
    ASSERT_TRUE(campaign.Start(s));
    EXPECT_TRUE(Solution(solution(4.0, kSurveyed, 2000.0, -7.0)));
    EXPECT_TRUE(Solution({9.0, std::nullopt, std::nullopt}));  // a fix that reported no position
    ASSERT_FALSE(campaign.running());
    const TtffCycle& first = campaign.receiver(0).cycles()[0];
    EXPECT_EQ(first.reference.source, TtffReferenceSource::Surveyed);
    ASSERT_TRUE(first.error);
    EXPECT_NEAR(*first.horizontalError(), 2000.0, 1e-6);
    EXPECT_NEAR(first.error->up, -7.0, 1e-6);
    EXPECT_EQ(first.receiverRms, 2.5);
    EXPECT_EQ(first.coarseFixes, 0);
    const TtffCycle& second = campaign.receiver(0).cycles()[1];
    EXPECT_EQ(second.ttff, 9.0);
    EXPECT_FALSE(second.position);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(campaign.receiver(0).errors(), (std::vector<TtffError>{first.horizontalError(), std::nullopt}));
}

TEST_F(TtffAccuracyTest, TheGateCountsCoarseFixesAndTimesTheFirstGoodOne) {
    TtffCampaignSettings s = Settings(2);
    s.surveyedReference = kSurveyed;
    s.accuracyMetres = 50.0;
    ASSERT_TRUE(campaign.Start(s));
    EXPECT_FALSE(Solution(solution(3.0, kSurveyed, 2000.0)));
    EXPECT_FALSE(Solution({4.0, std::nullopt, std::nullopt})) << "no position is never within the gate";
    EXPECT_FALSE(Solution(solution(5.0, kSurveyed, 50.5)));
    EXPECT_TRUE(Solution(solution(25.0, kSurveyed, 49.5)));
    const TtffCycle& gated = campaign.receiver(0).cycles()[0];
    EXPECT_EQ(gated.ttff, 25.0);
    EXPECT_EQ(gated.coarseFixes, 3);
    EXPECT_NEAR(*gated.horizontalError(), 49.5, 1e-6);

    // The second cycle never meets the gate: it times out with its coarse fixes counted.
    EXPECT_FALSE(Solution(solution(2.0, kSurveyed, 300.0)));
    clock.advanceSeconds(60);
    campaign.Tick();
    EXPECT_FALSE(campaign.running());
    EXPECT_EQ(stopped, 1);
    const TtffCycle& never = campaign.receiver(0).cycles()[1];
    EXPECT_FALSE(never.ttff);
    EXPECT_EQ(never.coarseFixes, 1);
    EXPECT_FALSE(never.error);
    EXPECT_TRUE(Solution(solution(61.0, kSurveyed, 1.0))) << "no cycle waits: nothing to hold back";
}

TEST_F(TtffAccuracyTest, TheAssistancesPositionIsTheReferenceUnlessOneIsSurveyed) {
    TtffCampaignSettings s = Settings(2);
    s.accuracyMetres = 10.0;
    ASSERT_TRUE(campaign.Start(s));
    EXPECT_EQ(campaign.receiver(0).cycles()[0].reference.source, TtffReferenceSource::Assistance);
    // Each cycle takes the position the assistance sends at its start: the next one this.
    assistance = kSurveyed;
    // Within the gate of the first cycle's reference, though 5 km from the surveyed position.
    EXPECT_TRUE(Solution(solution(6.0, kAssistance, 3.0)));
    ASSERT_EQ(campaign.receiver(0).cycles().size(), 2u);
    EXPECT_TRUE(Solution(solution(6.0, kSurveyed, 3.0)));
    EXPECT_FALSE(campaign.running());
    EXPECT_NEAR(*campaign.receiver(0).cycles()[0].horizontalError(), 3.0, 1e-6);
}

TEST_F(TtffAccuracyTest, AGateWithoutAnyReferenceStartsNothing) {
    assistance.reset();
    TtffCampaignSettings s = Settings(1);
    s.accuracyMetres = 10.0;
    EXPECT_FALSE(campaign.Start(s));
    EXPECT_FALSE(campaign.running());
    s.accuracyMetres.reset();
    ASSERT_TRUE(campaign.Start(s)) << "without a gate the reference is not needed";
    EXPECT_EQ(campaign.receiver(0).cycles()[0].reference.source, TtffReferenceSource::None);
    EXPECT_TRUE(Solution(solution(6.0, kSurveyed, 3.0)));
    EXPECT_FALSE(campaign.receiver(0).cycles()[0].error);
    EXPECT_TRUE(campaign.receiver(0).cycles()[0].position);
}

TEST(TtffErrorStatisticsTest, PercentilesOfTheFixesErrors) {
    // Errors of fixes only: the timeout's and the fix's without a position are left out.
    const std::vector<TtffOutcome> outcomes{5.0, 6.0, std::nullopt, 7.0, 8.0, 9.0, 10.0};
    const std::vector<TtffError> errors{3.0, 1.0, 999.0, 10.0, std::nullopt, 2.0, 50.0};
    const TtffStatistics s = TtffStatistics::Of(outcomes, errors);
    // Sorted 1, 2, 3, 10, 50: ranks 2, 2.72 and 3.8 of 0..4.
    EXPECT_DOUBLE_EQ(*s.errorMedian, 3.0);
    EXPECT_DOUBLE_EQ(*s.error68, 3.0 + 0.72 * 7.0);
    EXPECT_DOUBLE_EQ(*s.error95, 10.0 + 0.8 * 40.0);
    EXPECT_EQ(*s.errorMaximum, 50.0);
    EXPECT_FALSE(TtffStatistics::Of(outcomes).errorMedian) << "no errors known";
}

struct DistanceVerdict {
    const char* name;
    TtffCriterion criterion;
    bool pass;
    std::optional<double> reached;
};

TEST(TtffErrorStatisticsTest, ACriterionWithADistanceCountsFixesBeyondItAsFailures) {
    const std::vector<TtffOutcome> outcomes{5.0, 6.0, 7.0, 8.0};
    const std::vector<TtffError> errors{10.0, 200.0, 20.0, std::nullopt};
    const DistanceVerdict cases[] = {
        // Within 100 m: 5 and 7; the others count as beyond any time.
        {"quarter", {25, 100, 100.0}, true, 5.0 + 0.75 * 2.0},
        {"half falls beyond the distance", {50, 100, 100.0}, false, std::nullopt},
        {"the distance is inclusive", {50, 100, 200.0}, true, 6.0 + 0.5 * 1.0},
        {"without a distance the errors change nothing", {100, 8, std::nullopt}, true, 8.0},
    };
    for (const auto& c : cases) {
        const TtffVerdict v = TtffStatistics::Judge(outcomes, c.criterion, errors);
        EXPECT_EQ(v.pass, c.pass) << c.name;
        ASSERT_EQ(v.reached.has_value(), c.reached.has_value()) << c.name;
        if (c.reached) {
            EXPECT_DOUBLE_EQ(*v.reached, *c.reached) << c.name;
        }
    }
}

TEST_F(TtffAccuracyTest, TheCsvReportCarriesTheErrorsAfterTheTime) {
    clock.setLocal({2026, 3, 1, 10, 0, 0});
    TtffCampaignSettings s = Settings(3);
    s.surveyedReference = kSurveyed;
    s.accuracyMetres = 100.0;
    campaign.renameReceiver(receiver, "unit A", "/dev/ttyUSB0");
    ASSERT_TRUE(campaign.Start(s));
    EXPECT_FALSE(Solution(solution(2.0, kSurveyed, 5000.0)));
    EXPECT_TRUE(Solution(solution(12.0, kSurveyed, 30.0, 4.0)));
    EXPECT_TRUE(Solution(solution(8.0, kSurveyed, 0.0, -2.0)));
    clock.advanceSeconds(60);
    campaign.Tick();
    ASSERT_FALSE(campaign.running());

    std::istringstream csv(ttffReport(campaign));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(csv, line);) rows.push_back(split(line));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"cycle", "start", "assistance", "ttff_s", "horizontal_error_m",
                                                 "vertical_error_m", "receiver_rms_m", "latitude_deg", "longitude_deg",
                                                 "height_m", "receiver"}));
    const auto& fixed = rows[1];
    ASSERT_EQ(fixed.size(), 11u);
    EXPECT_EQ(fixed[10], "unit A");
    EXPECT_EQ(fixed[3], "12.000");
    EXPECT_NEAR(std::stod(fixed[4]), 30.0, 0.001);
    EXPECT_NEAR(std::stod(fixed[5]), 4.0, 0.001);
    EXPECT_EQ(fixed[6], "2.500");
    const GeodeticPosition placed = offsetPosition(kSurveyed, 30.0, 0.0, 4.0);
    EXPECT_NEAR(std::stod(fixed[7]), placed.latitude / kRadiansPerDegree, 1e-9);
    EXPECT_NEAR(std::stod(fixed[8]), placed.longitude / kRadiansPerDegree, 1e-9);
    EXPECT_NEAR(std::stod(fixed[9]), placed.height, 0.001);
    EXPECT_NEAR(std::stod(rows[2][5]), -2.0, 0.001);
    const auto& timeout = rows[3];
    ASSERT_EQ(timeout.size(), 11u);
    EXPECT_EQ(timeout[3], "timeout");
    for (int column = 4; column < 10; ++column) EXPECT_EQ(timeout[static_cast<std::size_t>(column)], "") << column;

    const auto row = [&rows](const std::string& name) {
        for (const auto& r : rows)
            if (!r.empty() && r[0] == name) return r;
        return std::vector<std::string>{};
    };
    // Errors 0 and 30: median 15, p95 28.5, max 30.
    EXPECT_EQ(row("h_err_median_m"), (std::vector<std::string>{"h_err_median_m", "15.000", "", "unit A"}));
    EXPECT_EQ(row("h_err_p95_m"), (std::vector<std::string>{"h_err_p95_m", "28.500", "", "unit A"}));
    EXPECT_EQ(row("h_err_max_m"), (std::vector<std::string>{"h_err_max_m", "30.000", "", "unit A"}));
    EXPECT_EQ(row("accuracy_m"), (std::vector<std::string>{"accuracy_m", "100.000"}));
    EXPECT_EQ(row("reference"), (std::vector<std::string>{"reference", "surveyed"}));
}

TEST(TtffErrorDistributionTest, StepsOfTheKnownErrorsInAscendingOrder) {
    // Five known errors, two of them equal; the unknown ones are left out.
    const auto points = errorDistribution({8.0, std::nullopt, 2.0, 8.0, 1.0, std::nullopt, 20.0});
    ASSERT_EQ(points.size(), 4u);
    const double metres[] = {1.0, 2.0, 8.0, 20.0};
    const double shares[] = {0.2, 0.4, 0.8, 1.0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].metres, metres[i]) << i;
        EXPECT_DOUBLE_EQ(points[i].share, shares[i]) << i;
    }
    EXPECT_TRUE(errorDistribution({std::nullopt}).empty());
}

}  // namespace

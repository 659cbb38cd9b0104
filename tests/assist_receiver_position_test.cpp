// The fix monitor and a TTFF series against the receiver simulator on a pseudo-terminal when the
// simulator reports a position with a known error: the error measured is the one it was given,
// a gate holds each cycle past the coarse first fixes to the first good one, and a gate the fixes
// never reach ends the cycle at its time limit.
#include "assist/Degrees.h"
#include "assist/RecordedReceiver.h"
#include "assist/TtffCampaign.h"
#include "support/ToolPeer.h"

#include <gtest/gtest.h>

#include <QTest>

#include <numbers>
#include <optional>
#include <vector>

namespace {

// The true position the simulator is given, and the same as the series' surveyed reference.
const char* const kTruePosition = "55.7512,37.6184,150";
const GeodeticPosition kTrue{55.7512 * kRadiansPerDegree, 37.6184 * kRadiansPerDegree, 150.0};

class ReceiverPositionTest : public ::testing::Test, protected RecordedReceiver {
protected:
    void Start(const QStringList& simulatorOptions) {
        ASSERT_TRUE(simulator.start(
            QStringList{"--period-ms", "200", "--fix-after-ms", "300", "--position", kTruePosition} + simulatorOptions))
            << "receiver-simulator did not start";
        ASSERT_TRUE(open(simulator.offer())) << openFailure();
        fix.onFix([this](const FixReport& report) { fixes.push_back(report); });
    }

    // Runs the 0x88 polls the way Check88Timer would, until `done` or a generous deadline.
    bool PollUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                if (scheduler.isActive("Check88Timer") && !port.IsReading()) fix.pollFix();
                return done();
            },
            30000);
    }

    TtffCampaignSettings GatedSeries(double metres) const {
        TtffCampaignSettings s;
        s.cycles = 1;
        s.pauseSeconds = 0;
        s.waitLimitSeconds = 60;
        s.assisted = false;
        s.surveyedReference = kTrue;
        s.accuracyMetres = metres;
        return s;
    }

    ToolPeer simulator{"receiver-simulator"};
    // The receiver takes part in the series as the window's does.
    TtffCampaign campaign{clock};
    const int receiver = unit.joinSeries(campaign, {}, {});
    std::vector<FixReport> fixes;
};

TEST_F(ReceiverPositionTest, TheErrorTheSimulatorIsGivenIsTheOneMeasured) {
    Start({"--first-error-m", "123.4", "--final-error-m", "123.4"});
    TtffCampaignSettings s = GatedSeries(0);
    s.accuracyMetres.reset();
    ASSERT_TRUE(campaign.Start(s));
    ASSERT_TRUE(PollUntil([&] { return !campaign.running(); }));
    ASSERT_EQ(fixes.size(), 1u);
    const TtffCycle& cycle = campaign.receiver(0).cycles()[0];
    ASSERT_TRUE(cycle.error);
    EXPECT_NEAR(cycle.error->horizontal(), 123.4, 0.5);
    EXPECT_NEAR(cycle.error->east, 123.4, 0.5);
    EXPECT_NEAR(cycle.error->up, 0.0, 0.5);
    ASSERT_TRUE(cycle.receiverRms);
    EXPECT_NEAR(*cycle.receiverRms, 123.4, 0.5);
    EXPECT_EQ(cycle.coarseFixes, 0);
}

TEST_F(ReceiverPositionTest, TheGateMeasuresToTheFirstGoodFixAfterCoarseOnes) {
    // From 2 km at the first fix down to 5 m in 2 s: the fixes of the first 1.9 s are coarse.
    Start({"--first-error-m", "2000", "--final-error-m", "5", "--converge-s", "2"});
    ASSERT_TRUE(campaign.Start(GatedSeries(50)));
    ASSERT_TRUE(PollUntil([&] { return !campaign.running(); }));
    const TtffCycle& cycle = campaign.receiver(0).cycles()[0];
    ASSERT_TRUE(cycle.ttff);
    EXPECT_GE(cycle.coarseFixes, 1);
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Coarse solution: not taken"), cycle.coarseFixes);
    ASSERT_TRUE(cycle.error);
    EXPECT_LE(cycle.error->horizontal(), 50.0);
    EXPECT_GE(cycle.error->horizontal(), 5.0 - 0.5);
}

TEST_F(ReceiverPositionTest, AGateNeverMetIsATimeout) {
    Start({"--first-error-m", "500", "--final-error-m", "200", "--converge-s", "1"});
    ASSERT_TRUE(campaign.Start(GatedSeries(50)));
    ASSERT_TRUE(PollUntil([&] { return campaign.receiver(0).cycles()[0].coarseFixes >= 3; }));
    EXPECT_TRUE(campaign.running());
    clock.advanceSeconds(60);
    campaign.Tick();
    EXPECT_FALSE(campaign.running());
    const TtffCycle& cycle = campaign.receiver(0).cycles()[0];
    EXPECT_FALSE(cycle.ttff);
    EXPECT_FALSE(cycle.error);
    EXPECT_GE(cycle.coarseFixes, 3);
    EXPECT_TRUE(fixes.empty());
    EXPECT_FALSE(scheduler.isActive("Check88Timer"));
}

}  // namespace

// One TTFF series over three receivers against a manual clock: every receiver is restarted and
// sent the assistance at each cycle's start, each one's fix ends only its own wait, the pause
// begins once the slowest has ended, and a receiver whose port goes away fails its cycles with
// the reason while the others go on, until it is opened again.
#include "assist/TtffCampaign.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class TtffReceiversTest : public ::testing::Test {
protected:
    TtffReceiversTest() {
        for (int i = 0; i < 3; ++i)
            campaign.addReceiver("unit " + std::to_string(i + 1), "/dev/pts/" + std::to_string(i),
                                 {[this, i] { log.push_back("restart " + std::to_string(i)); },
                                  [this, i] { log.push_back("transfer " + std::to_string(i)); },
                                  {},
                                  [this, i] { log.push_back("stop " + std::to_string(i)); },
                                  [this, i] { return open[static_cast<std::size_t>(i)]; }});
    }

    void Advance(double seconds) {
        clock.advanceSeconds(seconds);
        campaign.Tick();
    }

    static TtffCampaignSettings Settings(int cycles) {
        TtffCampaignSettings settings;
        settings.cycles = cycles;
        settings.pauseSeconds = 5;
        settings.waitLimitSeconds = 30;
        return settings;
    }

    ManualClock clock;
    std::vector<std::string> log;
    std::array<bool, 3> open{true, true, true};
    TtffCampaign campaign{clock};
};

TEST_F(TtffReceiversTest, EveryReceiverIsMeasuredOnItsOwnAndThePauseWaitsForTheSlowest) {
    ASSERT_TRUE(campaign.Start(Settings(2)));
    // All restarted before any transfer, so that each fix is measured from the same moment.
    EXPECT_EQ(log, (std::vector<std::string>{"restart 0", "restart 1", "restart 2", "transfer 0", "transfer 1",
                                             "transfer 2"}));
    Advance(4);
    campaign.OnFix(1, {4.0});
    EXPECT_EQ(campaign.state(), TtffCampaign::State::Waiting);
    campaign.OnFix(1, {5.0});  // a second report of the same receiver changes nothing
    Advance(8);
    campaign.OnFix(0, {12.0});
    EXPECT_EQ(campaign.finishedCycles(), 0);
    Advance(18);  // receiver 2 reaches the limit
    EXPECT_EQ(campaign.state(), TtffCampaign::State::Pause);
    EXPECT_EQ(campaign.finishedCycles(), 1);
    EXPECT_EQ(log.back(), "stop 2") << "only the one still waiting stops waiting";

    Advance(5);
    ASSERT_EQ(campaign.cycleNumber(), 2);
    campaign.OnFix(2, {3.0});
    campaign.OnFix(0, {6.0});
    campaign.OnFix(1, {9.0});
    EXPECT_FALSE(campaign.running());

    const std::vector<std::vector<TtffOutcome>> expected{{12.0, 6.0}, {4.0, 9.0}, {std::nullopt, 3.0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(campaign.receiver(i).outcomes(), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(campaign.receiver(i).cycles()[1].startSteady, campaign.receiver(0).cycles()[1].startSteady);
    }
    EXPECT_EQ(campaign.receiver(2).label(), "unit 3");
    EXPECT_EQ(campaign.receiver(2).port(), "/dev/pts/2");
}

TEST_F(TtffReceiversTest, ALostPortFailsItsReceiversCyclesUntilItIsOpenedAgain) {
    ASSERT_TRUE(campaign.Start(Settings(4)));
    Advance(2);
    campaign.OnFix(0, {2.0});
    // Receiver 1 hangs up in the first cycle: its cycle ends at once, the others go on.
    open[1] = false;
    campaign.Lose(1, "Receiver port lost: the device hung up");
    EXPECT_EQ(campaign.state(), TtffCampaign::State::Waiting);
    EXPECT_EQ(campaign.receiver(1).finishedCycles(), 1);
    Advance(3);
    campaign.OnFix(2, {5.0});
    ASSERT_EQ(campaign.state(), TtffCampaign::State::Pause);

    // Still closed at the second cycle: failed at its start with the same reason, never restarted.
    log.clear();
    Advance(5);
    EXPECT_EQ(log, (std::vector<std::string>{"restart 0", "restart 2", "transfer 0", "transfer 2"}));
    const TtffCycle& skipped = campaign.receiver(1).cycles()[1];
    EXPECT_EQ(skipped.failure, "Receiver port lost: the device hung up");
    EXPECT_FALSE(campaign.receiver(1).waiting());
    campaign.OnFix(0, {1.0});
    campaign.OnFix(2, {1.0});

    // Opened again in the pause: it takes the third cycle.
    open[1] = true;
    Advance(5);
    EXPECT_TRUE(campaign.receiver(1).waiting());
    campaign.OnFix(1, {7.0});
    campaign.OnFix(0, {7.0});
    campaign.OnFix(2, {7.0});

    // Closed by the operator: a cycle it cannot take names the closed port.
    open[1] = false;
    campaign.Lose(1, TtffReceiverSeries::kPortClosed);
    Advance(5);
    EXPECT_EQ(campaign.receiver(1).cycles()[3].failure, TtffReceiverSeries::kPortClosed);

    const std::vector<TtffOutcome> lostOne = campaign.receiver(1).outcomes();
    EXPECT_EQ(lostOne, (std::vector<TtffOutcome>{std::nullopt, std::nullopt, 7.0, std::nullopt}));
    EXPECT_EQ(campaign.receiver(1).cycles()[0].failure, "Receiver port lost: the device hung up");
    EXPECT_TRUE(campaign.receiver(1).cycles()[2].failure.empty());
    EXPECT_EQ(campaign.receiver(0).outcomes(), (std::vector<TtffOutcome>{2.0, 1.0, 7.0}));
}

TEST_F(TtffReceiversTest, ASeriesEndsWhenNoReceiverCanTakeACycle) {
    open = {false, false, false};
    EXPECT_FALSE(campaign.Start(Settings(3))) << "no port is open";
    open = {true, false, false};
    ASSERT_TRUE(campaign.Start(Settings(3)));
    open[0] = false;
    campaign.Lose(0, "Receiver port lost: the device hung up");
    ASSERT_EQ(campaign.state(), TtffCampaign::State::Pause);
    Advance(5);
    EXPECT_FALSE(campaign.running());
    EXPECT_EQ(campaign.receiver(0).cycles().size(), 1u) << "no cycle of failures only is recorded";
    EXPECT_EQ(campaign.finishedCycles(), 1);
}

TEST_F(TtffReceiversTest, TheRemainingTimeCountsTheSlowestReceiverOfEachCycle) {
    ASSERT_TRUE(campaign.Start(Settings(3)));
    Advance(10);
    campaign.OnFix(0, {10.0});
    campaign.OnFix(1, {10.0});
    Advance(10);
    // A failure takes none of the cycle's time: cycle 1 counts as 10 s, not 20.
    campaign.Lose(2, "Receiver port lost: the device hung up");
    ASSERT_EQ(campaign.state(), TtffCampaign::State::Pause);
    Advance(5);
    ASSERT_EQ(campaign.cycleNumber(), 2);
    // This cycle at the mean of 10 s, then one of (pause + 10 s).
    EXPECT_NEAR(campaign.remainingSeconds(), 10 + 5 + 10, 1e-6);
}

}  // namespace

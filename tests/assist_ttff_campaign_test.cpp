// A whole TTFF series against a manual clock, with the restart, the transfer and the wait
// recorded instead of sent: the order of the actions in each cycle, the pause, the wait limit,
// fixes after a timeout, "Стоп" and the remaining time.
#include "assist/TtffCampaign.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Actions = std::vector<std::string>;

// Each test drives one receiver through a series with no real time passing: the campaign acts
// inside Start, OnFix, Stop and Tick, and the callbacks write a word into actions instead of
// touching a device. Members are initialised in declaration order, so clock and campaign must stay
// above receiver, whose initialiser already calls addReceiver. A test moves time with Advance,
// hands in fixes by receiver index 0, then compares the actions, the state and the recorded
// cycles.
class TtffCampaignTest : public ::testing::Test {
protected:
    // The clock jumps by the whole step and Tick runs once afterwards, so a limit inside the step
    // is noticed only at its end. Tests that probe a limit therefore split the time, as in 4 s and
    // then 1 s around a 5 s pause.
    void Advance(double seconds) {
        clock.advanceSeconds(seconds);
        campaign.Tick();
    }

    ManualClock clock;
    Actions actions;
    TtffCampaign campaign{clock};
    // Label and port are empty and no port check is given, yet Start succeeds in these tests, so a
    // receiver without that callback counts as available. The callbacks come in the order restart,
    // transfer, wait, stop waiting.
    const int receiver =
        campaign.addReceiver({}, {},
                             {[this] { actions.push_back("restart"); }, [this] { actions.push_back("transfer"); },
                              [this] { actions.push_back("wait"); }, [this] { actions.push_back("stop waiting"); }});
};

TEST_F(TtffCampaignTest, AssistedSeriesRecordsFixesTimeoutsAndPauses) {
    // Fixes the wall time of the first cycle, from which the three start stamps below are worked
    // out.
    clock.setLocal({2026, 3, 1, 10, 0, 0});
    TtffCampaignSettings settings;
    settings.cycles = 3;
    settings.pauseSeconds = 5;
    settings.waitLimitSeconds = 30;
    ASSERT_TRUE(campaign.Start(settings));
    // The first cycle begins inside Start, before any Tick. The settings leave assisted at its
    // default, and the transfer shows that this default is on.
    EXPECT_EQ(actions, (Actions{"restart", "transfer"}));
    EXPECT_FALSE(campaign.Start(settings)) << "a second series while one runs";

    // The clock moves 12 s but the fix reports 12.5: the record keeps the reported value, while
    // the next cycle's start follows the clock.
    Advance(12);
    campaign.OnFix(0, {12.5});
    EXPECT_EQ(campaign.state(), TtffCampaign::State::Pause);
    campaign.OnFix(0, {3.0});  // a late fix in the pause belongs to no cycle
    Advance(4);
    EXPECT_EQ(campaign.receiver(0).cycles().size(), 1u) << "the pause is 5 s";
    Advance(1);
    ASSERT_EQ(campaign.receiver(0).cycles().size(), 2u);
    EXPECT_EQ(actions, (Actions{"restart", "transfer", "restart", "transfer"}));

    // One second short of the 30 s limit the cycle still waits; the next second reaches it, which
    // ends the wait and begins the pause.
    Advance(29);
    EXPECT_EQ(campaign.state(), TtffCampaign::State::Waiting);
    Advance(1);
    EXPECT_EQ(actions.back(), "stop waiting");
    // The 5 s pause runs out and cycle 3 starts. Its fix ends the series at once, since no pause
    // follows the last cycle.
    Advance(5);
    campaign.OnFix(0, {8.25});

    EXPECT_FALSE(campaign.running());
    ASSERT_EQ(campaign.receiver(0).cycles().size(), 3u);
    const auto& cycles = campaign.receiver(0).cycles();
    EXPECT_EQ(cycles[0].number, 1);
    EXPECT_EQ(cycles[2].number, 3);
    EXPECT_DOUBLE_EQ(cycles[0].start, dateTimeFromCalendar({2026, 3, 1, 10, 0, 0}));
    // 12 s of waiting and 5 s of pause put cycle 2 at 10:00:17; the full 30 s wait and another
    // pause put cycle 3 at 17 + 30 + 5 = 52 s.
    EXPECT_NEAR(cycles[1].start, dateTimeFromCalendar({2026, 3, 1, 10, 0, 17}), 1e-9);
    EXPECT_NEAR(cycles[2].start, dateTimeFromCalendar({2026, 3, 1, 10, 0, 52}), 1e-9);
    EXPECT_EQ(cycles[0].ttff, TtffOutcome{12.5});
    EXPECT_EQ(cycles[1].ttff, std::nullopt);
    EXPECT_EQ(cycles[2].ttff, TtffOutcome{8.25});
    EXPECT_TRUE(cycles[0].assisted && cycles[2].assisted);
    // The argument selects cycles by whether they were assisted. A timeout is an outcome too, so
    // all three are counted.
    EXPECT_EQ(campaign.receiver(0).outcomes(false).size(), 0u);
    EXPECT_EQ(campaign.receiver(0).outcomes(true).size(), 3u);
}

// With no pause, the first OnFix starts the second cycle itself, so both fixes can follow each
// other without a Tick. Neither wait is cut off, which is why "stop waiting" is absent.
TEST_F(TtffCampaignTest, UnassistedCyclesWaitWithoutATransferAndPauseZeroGoesStraightOn) {
    TtffCampaignSettings settings;
    settings.cycles = 2;
    settings.pauseSeconds = 0;
    settings.assisted = false;
    ASSERT_TRUE(campaign.Start(settings));
    campaign.OnFix(0, {40.0});
    campaign.OnFix(0, {41.0});
    EXPECT_EQ(actions, (Actions{"restart", "wait", "restart", "wait"}));
    EXPECT_FALSE(campaign.running());
    EXPECT_EQ(campaign.receiver(0).outcomes(false), (std::vector<TtffOutcome>{40.0, 41.0}));
}

// The reported time is checked against the limit as well as the clock: 20.5 exceeds 20 and is
// stored as a timeout although the clock has not moved.
TEST_F(TtffCampaignTest, AFixBeyondTheLimitIsATimeout) {
    TtffCampaignSettings settings;
    settings.cycles = 1;
    settings.waitLimitSeconds = 20;
    ASSERT_TRUE(campaign.Start(settings));
    campaign.OnFix(0, {20.5});
    EXPECT_FALSE(campaign.running());
    EXPECT_EQ(campaign.receiver(0).cycles()[0].ttff, std::nullopt);
}

TEST_F(TtffCampaignTest, StopEndsAfterTheCurrentCycleOrAtOnceInAPause) {
    TtffCampaignSettings settings;
    settings.cycles = 5;
    settings.pauseSeconds = 10;
    ASSERT_TRUE(campaign.Start(settings));
    // During a wait Stop is only a request: the cycle still takes its fix and is recorded, and the
    // series ends there instead of pausing.
    campaign.Stop();
    EXPECT_TRUE(campaign.running()) << "the cycle under way ends first";
    campaign.OnFix(0, {9.0});
    EXPECT_FALSE(campaign.running());
    EXPECT_EQ(campaign.receiver(0).cycles().size(), 1u);

    // A new Start drops the earlier records and the earlier stop request: this fix leads to a
    // pause, and the count at the end is 1, not 2.
    ASSERT_TRUE(campaign.Start(settings));
    campaign.OnFix(0, {9.0});
    ASSERT_EQ(campaign.state(), TtffCampaign::State::Pause);
    campaign.Stop();
    EXPECT_FALSE(campaign.running());
    // Far longer than the 10 s pause, to show that the stopped series does not wake up for another
    // cycle.
    Advance(60);
    EXPECT_EQ(campaign.receiver(0).cycles().size(), 1u);
}

TEST_F(TtffCampaignTest, RemainingTimeUsesTheLimitFirstThenTheMeanCycle) {
    TtffCampaignSettings settings;
    settings.cycles = 3;
    settings.pauseSeconds = 10;
    settings.waitLimitSeconds = 100;
    ASSERT_TRUE(campaign.Start(settings));
    // This cycle at the limit, then two of (pause + limit).
    EXPECT_DOUBLE_EQ(campaign.remainingSeconds(), 100 + 2 * 110);
    Advance(20);
    campaign.OnFix(0, {20.0});
    // The pause, then two cycles of 20 s with one pause between them.
    EXPECT_NEAR(campaign.remainingSeconds(), 10 + 20 + 10 + 20, 1e-6);
    // The pause is over and cycle 2 has just begun, so the first 10 s of the sum fall away: 20 +
    // 10 + 20 = 50.
    Advance(10);
    EXPECT_NEAR(campaign.remainingSeconds(), 20 + 10 + 20, 1e-6);
    // After Stop the third cycle and the pause before it no longer count, which leaves the 20 s
    // expected for the current cycle.
    campaign.Stop();
    EXPECT_NEAR(campaign.remainingSeconds(), 20, 1e-6);
}

// A refused Start returns false before any callback runs, so the receiver is not restarted for a
// series that cannot be measured.
TEST_F(TtffCampaignTest, SettingsWithoutCyclesOrWaitStartNothing) {
    TtffCampaignSettings none;
    none.cycles = 0;
    EXPECT_FALSE(campaign.Start(none));
    TtffCampaignSettings noWait;
    noWait.waitLimitSeconds = 0;
    EXPECT_FALSE(campaign.Start(noWait));
    EXPECT_TRUE(actions.empty());
}

TEST_F(TtffCampaignTest, SettingTheWallClockNeitherEndsNorStretchesAWaitOrAPause) {
    // Both directions matter: with deadlines on the wall clock, a step forward would end the wait
    // at once and a step back would stretch it by an hour. The second round reuses the campaign,
    // so the first must have finished.
    for (const auto step : {std::chrono::hours(1), -std::chrono::hours(1)}) {
        SCOPED_TRACE(step.count());
        TtffCampaignSettings settings;
        settings.cycles = 2;
        settings.pauseSeconds = 5;
        settings.waitLimitSeconds = 30;
        ASSERT_TRUE(campaign.Start(settings));
        clock.stepWall(step);
        Advance(29);
        EXPECT_EQ(campaign.state(), TtffCampaign::State::Waiting);
        Advance(1);
        EXPECT_EQ(campaign.state(), TtffCampaign::State::Pause);
        // The second step falls inside the pause, which has to keep its 5 s just as the wait kept
        // its 30 s.
        clock.stepWall(step);
        Advance(4);
        EXPECT_EQ(campaign.state(), TtffCampaign::State::Pause);
        Advance(1);
        EXPECT_EQ(campaign.state(), TtffCampaign::State::Waiting);
        campaign.OnFix(0, {7.5});
        ASSERT_FALSE(campaign.running());
        EXPECT_FALSE(campaign.receiver(0).cycles()[0].ttff.has_value());
        EXPECT_EQ(campaign.receiver(0).cycles()[1].ttff, 7.5);
    }
}

}  // namespace

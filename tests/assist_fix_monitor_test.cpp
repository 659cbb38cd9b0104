// The fix monitor's reading of the receiver's 0x88 reports around a restart, with the test as the
// receiver on a pseudo-terminal, so that exactly which reports share one read is the test's choice.
#include "assist/AssistFrames.h"
#include "assist/RecordedReceiver.h"
#include "binr/BinrMessages.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

Bytes report(std::uint8_t status) { return binr::navigationSolutionFrame(status); }

// A solution at this latitude (radians), with longitude 0.5, height 200 m and an RMS of 4 m.
Bytes solutionAt(double latitude) {
    Msg88 m;
    m.latitude = latitude;
    m.longitude = 0.5;
    m.height = 200.0;
    m.rms_error = 4.0f;
    m.status = binr::kSolutionBit;
    return binr::navigationSolutionFrame(m);
}

class FixMonitorTest : public ::testing::Test, protected RecordedReceiver {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(open(pty.path())) << openFailure();
    }

    // One 0x88 poll of what the receiver sent, as Check88Timer runs it.
    void Poll() {
        ASSERT_TRUE(scheduler.isActive("Check88Timer"));
        fix.pollFix();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !port.IsReading(); }, 5000));
    }
    long Logged(const std::string& line) const { return std::count(log.lines().begin(), log.lines().end(), line); }

    PtyPair pty;
};

TEST_F(FixMonitorTest, ReportsFromBeforeTheRestartAreDiscardedAndAnEarlySolutionIsNotTaken) {
    // Old reports of a solution wait unread when the restart is sent.
    pty.Send(report(1) + report(1) + report(1));
    QTest::qWait(100);
    fix.restartReceiver();
    ASSERT_EQ(pty.Received().size(), 10u) << "the restart command";
    fix.StartWaitingForFix();

    // One report of a solution made before the receiver took the restart, and its first report
    // after it, without one, arrive in the same read.
    pty.Send(report(1) + report(0));
    Poll();
    EXPECT_EQ(Logged("Solution reported before any report without it since the restart: not taken"), 1);
    EXPECT_EQ(Logged("Get 88h packet, status: 0"), 1);
    EXPECT_EQ(Logged("Get solution"), 0);

    // Its fix comes 12 s after the restart.
    clock.advance(std::chrono::seconds(12));
    pty.Send(report(1));
    Poll();
    EXPECT_EQ(Logged("Get solution"), 1);
    EXPECT_EQ(page.ttff, "0:00:12");
}

TEST_F(FixMonitorTest, ASolutionBeforeAnyReportWithoutOneIsNeverTaken) {
    fix.restartReceiver();
    fix.StartWaitingForFix();
    for (int i = 0; i < 3; ++i) {
        pty.Send(report(1));
        Poll();
    }
    EXPECT_EQ(Logged("Get 88h packet, status: 1"), 3);
    EXPECT_EQ(Logged("Solution reported before any report without it since the restart: not taken"), 1);
    EXPECT_EQ(Logged("Get solution"), 0);
    EXPECT_TRUE(scheduler.isActive("Check88Timer"));
}

// A gate that holds out for a latitude above 0.9: the reports below it are coarse, the next
// one in the same read is the fix, with its position and RMS; a report whose position is no number
// reaches the gate without a position.
TEST_F(FixMonitorTest, AGateHoldsTheWaitPastCoarseSolutions) {
    std::vector<FixReport> seen;
    std::vector<FixReport> fixes;
    fix.setGate([&](const FixReport& r) {
        seen.push_back(r);
        return r.position && r.position->latitude > 0.9;
    });
    fix.onFix([&](const FixReport& r) { fixes.push_back(r); });
    fix.restartReceiver();
    fix.StartWaitingForFix();
    pty.Send(report(0));
    Poll();
    clock.advance(std::chrono::seconds(5));
    pty.Send(solutionAt(std::nan("")) + solutionAt(0.5));
    Poll();
    EXPECT_EQ(Logged("Coarse solution: not taken"), 2);
    EXPECT_EQ(Logged("Get solution"), 0);
    EXPECT_TRUE(fixes.empty());
    clock.advance(std::chrono::seconds(7));
    pty.Send(solutionAt(0.6) + solutionAt(0.95) + solutionAt(0.99));
    Poll();
    EXPECT_EQ(Logged("Coarse solution: not taken"), 3);
    EXPECT_EQ(Logged("Get solution"), 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].position) << "a NaN latitude is no position";
    EXPECT_DOUBLE_EQ(seen[0].ttffSeconds, 5.0);
    ASSERT_EQ(fixes.size(), 1u);
    ASSERT_TRUE(fixes[0].position);
    EXPECT_EQ(fixes[0].position->latitude, 0.95);
    EXPECT_EQ(fixes[0].position->longitude, 0.5);
    EXPECT_EQ(fixes[0].position->height, 200.0);
    EXPECT_EQ(fixes[0].receiverRmsMetres, 4.0);
    EXPECT_DOUBLE_EQ(fixes[0].ttffSeconds, 12.0);
    EXPECT_EQ(page.ttff, "0:00:12");
    EXPECT_FALSE(scheduler.isActive("Check88Timer"));
}

}  // namespace

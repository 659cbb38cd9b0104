// The fix monitor through the real main window against a receiver that reports its status once a
// second whether or not anyone reads, as real receivers do (the receiver simulator on a
// pseudo-terminal): the time to first fix after a restart is measured from the receiver's own
// answer to that restart, never from reports it made before, and the receiver's 0x6F requests
// are served whether it answers at once or its reports have piled up unread. Times are the
// computer's own, so each measured time to first fix must be at least the time the simulator
// takes by construction, however loaded the machine.
#include "assist/AssistFrames.h"
#include "support/ToolPeer.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using Lines = std::vector<std::string>;

class ReportingReceiverTest : public ::testing::Test, protected WindowBench {
protected:
    void Start(const QStringList& simulatorOptions) {
        ASSERT_TRUE(simulator.start(simulatorOptions)) << "receiver-simulator did not start";
        openOnClock(systemClock, onlyPorts({simulator.offer()}));
        // The store takes a whole set, in the caster link's chunks.
        const Bytes set = text("ICY 200 OK\r\n") + assistanceSet();
        for (std::size_t at = 0; at < set.size(); at += 256)
            windows->mainWindow.assistedChunks().handleChunk(
                {set.data() + at, std::min<std::size_t>(256, set.size() - at)});
        ASSERT_TRUE(openReceiverPort()) << (prompt.messages.empty() ? "" : prompt.messages.back());
        windows->mainWindow.fixMonitor().onFix([this](const FixReport& fix) { fixes.push_back(fix.ttffSeconds); });
    }
    // The windows close before the simulator goes away.
    void TearDown() override { close(); }

    QPushButton* button(const char* name) { return child(name); }

    bool WaitForFixes(std::size_t count) {
        return QTest::qWaitFor([&] { return fixes.size() >= count; }, 30000);
    }

    // The simulator's lines after the last full transfer's closing frame.
    Lines AfterTransfer() {
        const Lines& lines = simulator.lines();
        const auto end = std::find(lines.rbegin(), lines.rend(), "rx 27 1 : 01");
        return end == lines.rend() ? Lines{} : Lines(end.base(), lines.end());
    }

    ToolPeer simulator{"receiver-simulator"};
    // The receiver's reports come in real time, so the windows keep the computer's time.
    SystemClock systemClock;
    std::vector<double> fixes;
};

TEST_F(ReportingReceiverTest, ARestartAfterAFixIsMeasuredFromTheReceiversNewReportsOnly) {
    // A solution 2 s after the whole set has arrived, reported every second until the next restart.
    Start({"--period-ms", "1000", "--fix-delay-ms", "2000"});
    button("AssistedRebootButton")->click();
    button("AssistedTransferButton")->click();
    ASSERT_TRUE(WaitForFixes(1)) << controls().text("Log");
    EXPECT_GE(fixes[0], 2.0);

    // Reports with the old solution pile up unread; the operator restarts, and sends 3 s later.
    QTest::qWait(3000);
    button("AssistedRebootButton")->click();
    QTest::qWait(3000);
    button("AssistedTransferButton")->click();
    ASSERT_TRUE(WaitForFixes(2)) << controls().text("Log");
    EXPECT_GE(fixes[1], 5.0);
    EXPECT_NE(controls().text("TTFFLabel"), "0:00:03");
    EXPECT_EQ(std::count(simulator.lines().begin(), simulator.lines().end(), "restart"), 2);
}

// The receiver lost GPS satellites 1, 2 and 5 of the transfer and asks for them once, 0.3 s after
// each 0x6F request, between its reports.
const QStringList kPromptAnswer{"--period-ms",    "1000", "--other-messages", "--lose-gps", "1,2,5",
                                "--fix-after-ms", "2500", "--reply-delay-ms", "300",        "--answer-once"};
const Lines kResent{"rx D7 2 : 0C 01", "rx 62 100 gps[0]", "rx 62 100 gps[1]", "rx 62 100 gps[4]"};

TEST_F(ReportingReceiverTest, ARequestRightAfterTheFixIsAnsweredAndServed) {
    Start(kPromptAnswer);
    button("AssistedRebootButton")->click();
    button("AssistedTransferButton")->click();
    ASSERT_TRUE(WaitForFixes(1)) << controls().text("Log");
    ASSERT_TRUE(controls().isTimerActive("Check6FTimer"));
    // The request timer fires right after the fix.
    windows->mainWindow.fixMonitor().pollRequests();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AfterTransfer().size() >= kResent.size(); }, 10000))
        << controls().text("Log");
    const Lines after = AfterTransfer();
    EXPECT_EQ(Lines(after.begin(), after.begin() + kResent.size()), kResent);
    EXPECT_NE(controls().text("Log").find("Get 6F packet for gps"), std::string::npos);
    EXPECT_TRUE(controls().isEnabled("AssistedSendPriorityComboBox1"));
}

TEST_F(ReportingReceiverTest, ARequestAfterReportsPiledUpIsAnsweredAndServed) {
    Start(kPromptAnswer);
    // The timer's own cycle comes after several reports have piled up unread.
    windows->mainWindow.findChild<QTimer*>(QStringLiteral("Check6FTimer"))->setInterval(3500);
    button("AssistedRebootButton")->click();
    button("AssistedTransferButton")->click();
    ASSERT_TRUE(WaitForFixes(1)) << controls().text("Log");
    ASSERT_TRUE(QTest::qWaitFor([&] { return AfterTransfer().size() >= kResent.size(); }, 15000))
        << controls().text("Log");
    const Lines after = AfterTransfer();
    EXPECT_EQ(Lines(after.begin(), after.begin() + kResent.size()), kResent);
}

}  // namespace

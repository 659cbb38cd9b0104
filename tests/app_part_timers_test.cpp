// The timers the relay, the assisted chunk handler and the fix monitor own, as tools and scripts
// find them on the main window: QTimers under their control names, children of the window, at
// their intervals, off at start, and a timeout emitted by hand does what the part's tick does.
#include "binr/BinrMessages.h"
#include "support/PtyPair.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

namespace {

class PartTimersTest : public ::testing::Test, protected WindowBench {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        workInFolder();  // the capture files the relay reads
        open(onlyPorts({pty.path()}));
    }
    void TearDown() override { close(); }

    QTimer* timer(const char* name) { return form().findChild<QTimer*>(QLatin1String(name)); }
    // Emits the timer's timeout as a tool does.
    void fire(const char* name) { ASSERT_TRUE(QMetaObject::invokeMethod(timer(name), "timeout")); }

    PtyPair pty;
};

struct OwnedTimer {
    const char* name;
    int interval;
};

const OwnedTimer kOwnedTimers[] = {
    {"AssistedDisconnectTimer", 10000}, {"TransferTimer", 1000}, {"Check88Timer", 1}, {"Check6FTimer", 20000}};

TEST_F(PartTimersTest, AreNamedChildrenOfTheWindowAtTheirIntervalsAndOffAtStart) {
    for (const OwnedTimer& owned : kOwnedTimers) {
        SCOPED_TRACE(owned.name);
        QTimer* found = timer(owned.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->parent(), &form());
        EXPECT_EQ(found->interval(), owned.interval);
        EXPECT_FALSE(found->isSingleShot());
        EXPECT_FALSE(found->isActive());
        EXPECT_EQ(form().findChildren<QTimer*>(QLatin1String(owned.name)).size(), 1);
    }
}

TEST_F(PartTimersTest, TransferTimerTimeoutRelaysTheNewBytesOfTheModesFile) {
    ASSERT_TRUE(openReceiverPort());
    controls().setItemIndex("ProtocolsRadioGroup", 1);  // DIFF: the rtcm capture file
    const std::vector<std::uint8_t> bytes{0x66, 0x10, 0x03, 0x7F, 0x00, 0x42};
    {
        std::ofstream file("rtcm1.dat", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    click("DIFFTransferButton");
    EXPECT_TRUE(timer("TransferTimer")->isActive());
    fire("TransferTimer");
    EXPECT_EQ(controls().text("DIFFSendedBytesCounterLabel"), std::to_string(bytes.size()));
    EXPECT_EQ(pty.Received(), bytes);
    click("DIFFTransferButton");
    EXPECT_FALSE(timer("TransferTimer")->isActive());
}

TEST_F(PartTimersTest, AssistedDisconnectTimerTimeoutEndsTheReception) {
    controls().startTimer("AssistedDisconnectTimer");
    fire("AssistedDisconnectTimer");
    EXPECT_TRUE(logShows("Get all data"));
    EXPECT_FALSE(timer("AssistedDisconnectTimer")->isActive());
}

TEST_F(PartTimersTest, FixPollTimeoutPollsOnceAndRestsTheTimer) {
    // With the port closed the poll reads nothing; the tick stops the timer as every poll does.
    controls().startTimer("Check88Timer");
    fire("Check88Timer");
    EXPECT_FALSE(timer("Check88Timer")->isActive());
}

TEST_F(PartTimersTest, RequestPollTimeoutAsksTheReceiverForItsRequests) {
    ASSERT_TRUE(openReceiverPort());
    fire("Check6FTimer");
    const auto request = binr::assistRequestOutputFrame();
    EXPECT_EQ(pty.Received(), std::vector<std::uint8_t>(request.begin(), request.end()));
}

}  // namespace

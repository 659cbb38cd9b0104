// The reception's two timers as tools and scripts find them on the main window: TCPReceiveTimer
// (the receive pump) and ReconnectTimer (the watchdog) are QTimers of the window under those
// names, with their intervals, running exactly while a reception runs, and a timeout emitted by
// hand does what their own tick does.
#include "support/ScriptedCaster.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <string>

namespace {

class CasterTimersOnTheWindow : public ::testing::Test, protected WindowBench {
protected:
    void SetUp() override {
        workInFolder();
        open(onlyPorts({}), benchFolders());
        fillCasterFields();
        controls().setText("PortEdit", std::to_string(caster.port()));
        controls().setItemIndex("ProtocolsRadioGroup", 1);  // DIFF: its counter shows what was received
        pump = child<QTimer>("TCPReceiveTimer");
        watchdog = child<QTimer>("ReconnectTimer");
    }
    void TearDown() override { close(); }

    // Whether each timer runs: {pump, watchdog}.
    std::pair<bool, bool> running() const { return {pump->isActive(), watchdog->isActive()}; }

    ScriptedCaster caster;
    QTimer* pump = nullptr;
    QTimer* watchdog = nullptr;
};

}  // namespace

TEST_F(CasterTimersOnTheWindow, AreTheWindowsNamedTimersRunningWhileAReceptionRuns) {
    ASSERT_NE(pump, nullptr);
    ASSERT_NE(watchdog, nullptr);
    EXPECT_EQ(pump->parent(), &form());
    EXPECT_EQ(watchdog->parent(), &form());
    EXPECT_EQ(pump->interval(), 1000);
    EXPECT_EQ(watchdog->interval(), 10000);
    EXPECT_FALSE(pump->isSingleShot());
    EXPECT_FALSE(watchdog->isSingleShot());
    EXPECT_EQ(running(), std::make_pair(false, false));

    // While the connect waits for its outcome neither runs.
    child("ServerConnectButton")->click();
    EXPECT_EQ(running(), std::make_pair(false, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form().casterLink().session.connecting(); }, 20000));
    EXPECT_EQ(running(), std::make_pair(true, true));

    click("ServerDisconnectButton");
    EXPECT_EQ(running(), std::make_pair(false, false));

    // A connect that fails leaves both off.
    controls().setText("PortEdit", std::to_string(freeLoopbackPort()));
    click("ServerConnectButton");
    ASSERT_TRUE(logShows("Can't connect to server"));
    EXPECT_EQ(running(), std::make_pair(false, false));
}

TEST_F(CasterTimersOnTheWindow, TimeoutsEmittedByHandPumpAndReconnect) {
    click("ServerConnectButton");
    ASSERT_EQ(running(), std::make_pair(true, true));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return caster.connectionCount() == 1 && caster.received(0).endsWith("\r\n\r\n"); }));

    // The pump's timeout takes what has arrived into the DIFF page.
    caster.send("ICY 200 OK\r\nabc");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMetaObject::invokeMethod(pump, "timeout");
            return controls().text("DIFFReceivedBytesCounterLabel") == "15";
        },
        20000));

    // The watchdog's timeout opens the connection anew with the same request.
    ASSERT_TRUE(QMetaObject::invokeMethod(watchdog, "timeout"));
    EXPECT_EQ(logLines(controls()).back(), "Connection lost...Try to reconnect");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form().casterLink().session.connecting(); }, 20000));
    EXPECT_EQ(logLines(controls()).back(), "Reconnected");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return caster.connectionCount() == 2 && caster.received(1).endsWith("\r\n\r\n"); }));
    EXPECT_EQ(caster.received(1), caster.received(0));
    EXPECT_EQ(running(), std::make_pair(true, true));
}

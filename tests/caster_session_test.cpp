// The caster side without a window: the NTRIP session, the dispatcher and its pages driven
// through a view that holds plain values and a manual scheduler, against a caster on a loopback
// port. What the session needs from the operator it asks the view for at each connect; the mode
// it dispatches in is the one it was last given; its timers tick as the manual clock moves on.
#include "caster/ReceptionRecorder.h"
#include "caster/WindowlessLink.h"

#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct CountingPage : StreamPage {
    std::string received;
    int atConnect = 0;
    int afterConnect = 0;
    void handleChunk(std::span<const std::uint8_t> chunk) override {
        received.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    }
    void resetAtConnect() override { ++atConnect; }
    void resetAfterConnect() override { ++afterConnect; }
};

class SessionWithoutWindow : public ::testing::Test, protected WindowlessLink {
protected:
    void SetUp() override {
        for (const StreamMode mode : {StreamMode::Assisted, StreamMode::DIFF, StreamMode::RTK, StreamMode::BINR})
            link.dispatcher.setPage(mode, pages[static_cast<std::size_t>(mode)]);
        link.dispatcher.setMode(StreamMode::DIFF);
        link.session.addReceptionListener(reception);
    }

    CountingPage& page(StreamMode mode) { return pages[static_cast<std::size_t>(mode)]; }

    std::array<CountingPage, 4> pages;
    ReceptionRecorder reception;
};

}  // namespace

TEST_F(SessionWithoutWindow, EachConnectAsksForTheFieldsAndResetsEveryPageOnce) {
    ASSERT_TRUE(connect());
    EXPECT_TRUE(caster.received(0).startsWith("GET /MNT HTTP/1.1\r\n"));
    EXPECT_TRUE(scheduler.isActive("TCPReceiveTimer"));
    EXPECT_TRUE(scheduler.isActive("ReconnectTimer"));
    EXPECT_EQ(reception.events, (std::vector<std::string>{"connecting", "started caster"}));
    EXPECT_EQ(log.lines().back(), "Connected");

    link.session.disconnectFromCaster();
    EXPECT_FALSE(scheduler.isActive("TCPReceiveTimer"));
    EXPECT_FALSE(scheduler.isActive("ReconnectTimer"));
    EXPECT_EQ(reception.events.back(), "ended stopped: ");

    // The operator picked another stream meanwhile: the next request names it.
    view.fields.mountpoint = "OTHER";
    ASSERT_TRUE(connect());
    EXPECT_TRUE(caster.received(1).startsWith("GET /OTHER HTTP/1.1\r\n"));
    EXPECT_EQ(view.fieldReads, 2);
    for (const CountingPage& p : pages) {
        EXPECT_EQ(p.atConnect, 2);
        EXPECT_EQ(p.afterConnect, 2);
    }
}

TEST_F(SessionWithoutWindow, ChunksGoToTheModeLastGivenAndItsPageIsShown) {
    ASSERT_TRUE(connect());
    caster.send("ICY 200 OK\r\nfirst");
    ASSERT_TRUE(pumpUntil([&] { return page(StreamMode::DIFF).received.ends_with("first"); }));

    link.dispatcher.setMode(StreamMode::RTK);
    caster.send("second");
    ASSERT_TRUE(pumpUntil([&] { return page(StreamMode::RTK).received == "second"; }));
    EXPECT_EQ(page(StreamMode::DIFF).received, "ICY 200 OK\r\nfirst");
    EXPECT_EQ(view.pagesShown.back(), StreamMode::RTK);
    EXPECT_EQ(view.pagesShown.front(), StreamMode::DIFF);
}

// Ten seconds without a chunk make the session's watchdog open the connection anew with the same
// request, at the ten seconds' end and not before, while the pump keeps ticking. Time is the
// manual clock's; only the sockets run on the event loop (and the stream is taken by running the
// pump's tick, since loopback delivers at its own pace).
TEST_F(SessionWithoutWindow, WatchdogReconnectsAfterTenSilentSecondsOnTheManualClock) {
    ASSERT_TRUE(connect());
    caster.send("ICY 200 OK\r\nfirst");
    ASSERT_TRUE(pumpUntil([&] { return page(StreamMode::DIFF).received == "ICY 200 OK\r\nfirst"; }));

    scheduler.advance(9999ms);
    EXPECT_FALSE(log.has("Connection lost...Try to reconnect"));
    EXPECT_EQ(caster.connectionCount(), 1);
    EXPECT_TRUE(scheduler.isActive("TCPReceiveTimer"));

    scheduler.advance(1ms);
    EXPECT_EQ(log.lines().back(), "Connection lost...Try to reconnect");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000));
    EXPECT_EQ(log.lines().back(), "Reconnected");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 2 && caster.received(1).endsWith("\r\n\r\n"); }, 10000));
    EXPECT_EQ(caster.received(1), caster.received(0));

    // The new connection carries the stream; its silence is timed afresh.
    caster.send("ICY 200 OK\r\nsecond");
    ASSERT_TRUE(pumpUntil([&] { return page(StreamMode::DIFF).received.ends_with("second"); }));
    scheduler.advance(9999ms);
    EXPECT_EQ(caster.connectionCount(), 2);
    EXPECT_EQ(log.lines().back(), "Reconnected");
}

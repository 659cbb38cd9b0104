// The caster side without a window: the NTRIP session, the dispatcher and its pages driven
// through a view that holds plain values and a manual scheduler, against a caster on a loopback
// port. What the session needs from the operator it asks the view for at each connect; the mode
// it dispatches in is the one it was last given; its timers tick as the manual clock moves on.
#include "caster/CasterLink.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The view of a front end without widgets: the fields it was given, and the state of its inputs.
struct PlainView : CasterLinkView {
    CasterRequestFields fields;
    bool inputsEnabled = true;
    std::vector<StreamMode> pagesShown;
    int fieldReads = 0;

    void setConnectInputsEnabled(bool enabled) override { inputsEnabled = enabled; }
    void showReceptionTime(std::string_view) override {}
    void showModePage(StreamMode mode) override { pagesShown.push_back(mode); }
    CasterRequestFields requestFields() const override {
        ++const_cast<PlainView*>(this)->fieldReads;
        return fields;
    }
};

struct PlainLog : OperatorLogView {
    std::vector<std::string> lines;
    void appendLog(std::string_view text) override { lines.emplace_back(text); }
    void clearLog() override { lines.clear(); }
    void deleteLastLogLine() override {
        if (!lines.empty()) lines.pop_back();
    }
};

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

class SessionWithoutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        view.fields = {"user", "pass", "MNT", "127.0.0.1", std::to_string(caster.port()), {}};
        for (const StreamMode mode : {StreamMode::Assisted, StreamMode::DIFF, StreamMode::RTK, StreamMode::BINR})
            link.dispatcher.setPage(mode, pages[static_cast<std::size_t>(mode)]);
        link.dispatcher.setMode(StreamMode::DIFF);
    }

    CountingPage& page(StreamMode mode) { return pages[static_cast<std::size_t>(mode)]; }

    void connect(int connection) {
        link.session.connectToCaster();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return caster.connectionCount() > connection && caster.received(connection).endsWith("\r\n\r\n"); },
            10000));
    }

    bool pumpUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                link.session.pumpReceivedData();
                return done();
            },
            10000);
    }

    bool logHas(std::string_view line) const {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }

    ScriptedCaster caster;
    QTemporaryDir folder;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    CaptureFiles captures{folder.path().toStdString()};
    PlainView view;
    PlainLog log;
    CasterLink link{view, log, clock, scheduler, captures, [] { return ProxySettings{}; }};
    std::array<CountingPage, 4> pages;
};

}  // namespace

TEST_F(SessionWithoutWindow, EachConnectAsksForTheFieldsAndResetsEveryPageOnce) {
    connect(0);
    EXPECT_TRUE(caster.received(0).startsWith("GET /MNT HTTP/1.1\r\n"));
    EXPECT_TRUE(scheduler.isActive("TCPReceiveTimer"));
    EXPECT_TRUE(scheduler.isActive("ReconnectTimer"));
    EXPECT_FALSE(view.inputsEnabled);
    EXPECT_EQ(log.lines.back(), "Connected");

    link.session.disconnectFromCaster();
    EXPECT_FALSE(scheduler.isActive("TCPReceiveTimer"));
    EXPECT_FALSE(scheduler.isActive("ReconnectTimer"));
    EXPECT_TRUE(view.inputsEnabled);

    // The operator picked another stream meanwhile: the next request names it.
    view.fields.mountpoint = "OTHER";
    connect(1);
    EXPECT_TRUE(caster.received(1).startsWith("GET /OTHER HTTP/1.1\r\n"));
    EXPECT_EQ(view.fieldReads, 2);
    for (const CountingPage& p : pages) {
        EXPECT_EQ(p.atConnect, 2);
        EXPECT_EQ(p.afterConnect, 2);
    }
}

TEST_F(SessionWithoutWindow, ChunksGoToTheModeLastGivenAndItsPageIsShown) {
    connect(0);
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
    connect(0);
    caster.send("ICY 200 OK\r\nfirst");
    ASSERT_TRUE(pumpUntil([&] { return page(StreamMode::DIFF).received == "ICY 200 OK\r\nfirst"; }));

    scheduler.advance(9999ms);
    EXPECT_FALSE(logHas("Connection lost...Try to reconnect"));
    EXPECT_EQ(caster.connectionCount(), 1);
    EXPECT_TRUE(scheduler.isActive("TCPReceiveTimer"));

    scheduler.advance(1ms);
    EXPECT_EQ(log.lines.back(), "Connection lost...Try to reconnect");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000));
    EXPECT_EQ(log.lines.back(), "Reconnected");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 2 && caster.received(1).endsWith("\r\n\r\n"); }, 10000));
    EXPECT_EQ(caster.received(1), caster.received(0));

    // The new connection carries the stream; its silence is timed afresh.
    caster.send("ICY 200 OK\r\nsecond");
    ASSERT_TRUE(pumpUntil([&] { return page(StreamMode::DIFF).received.ends_with("second"); }));
    scheduler.advance(9999ms);
    EXPECT_EQ(caster.connectionCount(), 2);
    EXPECT_EQ(log.lines.back(), "Reconnected");
}

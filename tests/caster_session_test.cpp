// The caster side without a window: the NTRIP session, the dispatcher and its pages driven
// through a view that holds plain values, against a caster on a loopback port. What the session
// needs from the operator it asks the view for at each connect; the mode it dispatches in is the
// one it was last given.
#include "caster/CasterLink.h"
#include "support/ManualClock.h"
#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <string>
#include <vector>

namespace {

// The view of a front end without widgets: the fields it was given, and the state of its
// inputs and timers.
struct PlainView : CasterLinkView {
    CasterRequestFields fields;
    bool inputsEnabled = true;
    bool pumping = false;
    bool watching = false;
    std::vector<StreamMode> pagesShown;
    int fieldReads = 0;

    void setConnectInputsEnabled(bool enabled) override { inputsEnabled = enabled; }
    void showReceptionTime(std::string_view) override {}
    void startPump() override { pumping = true; }
    void stopPump() override { pumping = false; }
    void startWatchdog() override { watching = true; }
    void stopWatchdog() override { watching = false; }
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

    ScriptedCaster caster;
    QTemporaryDir folder;
    ManualClock clock;
    CaptureFiles captures{folder.path().toStdString()};
    PlainView view;
    PlainLog log;
    CasterLink link{view, log, clock, captures, [] { return ProxySettings{}; }};
    std::array<CountingPage, 4> pages;
};

}  // namespace

TEST_F(SessionWithoutWindow, EachConnectAsksForTheFieldsAndResetsEveryPageOnce) {
    connect(0);
    EXPECT_TRUE(caster.received(0).startsWith("GET /MNT HTTP/1.1\r\n"));
    EXPECT_TRUE(view.pumping);
    EXPECT_TRUE(view.watching);
    EXPECT_FALSE(view.inputsEnabled);
    EXPECT_EQ(log.lines.back(), "Connected");

    link.session.disconnectFromCaster();
    EXPECT_FALSE(view.pumping);
    EXPECT_FALSE(view.watching);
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

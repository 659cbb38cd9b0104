// How a reception ends, and why, as the session reports it to its listeners, each produced by a
// real peer on loopback: a caster that refuses the request or answers with its sourcetable, a
// port where nothing listens, the operator's stop, the end of a recording played, the assisted
// set's completion, and the watchdog's reconnects, which end nothing.
#include "caster/ReceptionRecorder.h"
#include "caster/WindowlessLink.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

class ReceptionEvents : public ::testing::Test, protected WindowlessLink {
protected:
    void SetUp() override {
        link.dispatcher.setMode(StreamMode::DIFF);
        link.session.addReceptionListener(recorder);
    }

    bool pumpUntilEnded() {
        return pumpUntil([&] { return !recorder.events.empty() && recorder.events.back().starts_with("ended"); });
    }

    ReceptionRecorder recorder;
};

}  // namespace

// A caster's answer that ends the reception: the event names the reason and carries the caster's
// line or the mountpoint asked for, whatever the log says around it.
TEST_F(ReceptionEvents, CastersAnswerEndsTheReceptionWithItsReason) {
    const struct {
        const char* name;
        bool ntrip2;
        const char* reply;
        bool closeAfter;
        const char* ended;
    } cases[] = {
        {"wrong password", false, "HTTP/1.0 401 Unauthorized\r\n\r\n", false,
         "ended refused: HTTP/1.0 401 Unauthorized"},
        {"caster's own error", false, "ERROR - Bad Password\r\n", false, "ended refused: ERROR - Bad Password"},
        {"sourcetable", false, "SOURCETABLE 200 OK\r\nSTR;OTHER;;RTCM 3.2\r\nENDSOURCETABLE\r\n", true,
         "ended no mountpoint: MNT"},
        {"NTRIP 2 sourcetable", true,
         "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;OTHER;;RTCM 3.2\r\nENDSOURCETABLE\r\n", false,
         "ended no mountpoint: MNT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        view.fields.options.ntrip2 = c.ntrip2;
        ASSERT_TRUE(connect());
        caster.send(c.reply);
        if (c.closeAfter) caster.closeLatest();
        ASSERT_TRUE(pumpUntilEnded());
        EXPECT_EQ(recorder.events, (Events{"connecting", "started caster", c.ended}));
        EXPECT_EQ(log.lines().back(), "Disconected");
        EXPECT_FALSE(scheduler.isActive("TCPReceiveTimer"));
        EXPECT_FALSE(scheduler.isActive("ReconnectTimer"));
    }
}

// A connect that never becomes a reception ends with the line the log shows: input the connect
// cannot use (no connection is tried, so no connect began), or a port where nothing listens.
TEST_F(ReceptionEvents, ConnectThatFailsEndsWithTheLoggedReason) {
    const struct {
        const char* name;
        std::string port;
        Events events;
    } cases[] = {
        {"unusable port", "21O1", {"ended unusable input: Can't connect to server: port \"21O1\" is not a number"}},
        {"closed port",
         std::to_string(freeLoopbackPort()),
         {"connecting", "ended connect failed: Can't connect to server"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        view.fields.port = c.port;
        link.session.connectToCaster();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000));
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(log.lines().back(), c.events.back().substr(c.events.back().find(": ") + 2));
    }
    EXPECT_EQ(caster.connectionCount(), 0);
}

// The ends that are no failure: the operator's stop, the assisted stream's complete set, and
// the stop of a connect still under way.
TEST_F(ReceptionEvents, StopAndCompleteSetEndTheReception) {
    ASSERT_TRUE(connect());
    link.session.disconnectFromCaster();
    EXPECT_EQ(recorder.events, (Events{"connecting", "started caster", "ended stopped: "}));

    recorder.events.clear();
    ASSERT_TRUE(connect());
    link.session.endReception();
    EXPECT_EQ(recorder.events, (Events{"connecting", "started caster", "ended assistance complete: "}));
    EXPECT_EQ(log.lines().back(), "Disconected");
    EXPECT_FALSE(scheduler.isActive("ReconnectTimer"));

    recorder.events.clear();
    link.session.connectToCaster();
    link.session.disconnectFromCaster();
    EXPECT_EQ(recorder.events, (Events{"connecting", "ended stopped: "}));
    QTest::qWait(100);  // what was under way reports nothing later
    EXPECT_EQ(recorder.events.size(), 2U);
}

// A recording played through the session starts and ends a reception of its own, named by its
// file; the pump's ticks hand it on.
TEST_F(ReceptionEvents, PlaybackStartsAndEndsWithTheRecordingsName) {
    const std::string recording = "RTCM 3 bytes of a short recording";
    std::size_t at = 0;
    link.session.startPlayback(
        folder.filePath(QStringLiteral("short.rtcm3")).toStdString(), [&](std::uint8_t* bytes, int capacity) {
            if (at == recording.size()) return -1;
            const std::size_t count = std::min(recording.size() - at, static_cast<std::size_t>(capacity));
            std::memcpy(bytes, recording.data() + at, count);
            at += count;
            return static_cast<int>(count);
        });
    EXPECT_EQ(recorder.events, (Events{"started recording"}));
    EXPECT_TRUE(scheduler.isActive("TCPReceiveTimer"));
    scheduler.advance(1000ms);
    EXPECT_EQ(recorder.events, (Events{"started recording", "ended playback ended: short.rtcm3"}));
    EXPECT_EQ(log.lines().back(), "Playback ended");
    EXPECT_FALSE(scheduler.isActive("TCPReceiveTimer"));
}

// The watchdog's reconnect goes on with the same reception: after silence on a live connection,
// or once the connection is lost (here: the caster went away, so the attempt after the first
// expiry fails and the next expiry finds no connection). Neither ends anything.
TEST_F(ReceptionEvents, ReconnectsSaySilenceOrLostAndEndNothing) {
    ASSERT_TRUE(connect());
    caster.send("ICY 200 OK\r\ndata");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        link.session.pumpReceivedData();
        return link.session.replyVerdict() == ReplyVerdict::Accepted;
    }));
    scheduler.advance(10000ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000));
    EXPECT_EQ(recorder.events, (Events{"connecting", "started caster", "reconnecting silence"}));
    EXPECT_EQ(log.lines().back(), "Reconnected");

    caster.shutDown();
    scheduler.advance(10000ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000));
    ASSERT_EQ(recorder.events.size(), 4U);
    EXPECT_TRUE(recorder.events.back().starts_with("reconnecting")) << recorder.events.back();
    scheduler.advance(10000ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000));
    ASSERT_EQ(recorder.events.size(), 5U);
    EXPECT_EQ(recorder.events.back(), "reconnecting lost");
    EXPECT_EQ(log.lines().back(), "Connection lost...Try to reconnect");
    EXPECT_TRUE(scheduler.isActive("TCPReceiveTimer"));
}

/*
 * Drives the caster session through connecting, receiving, reconnecting and disconnecting, mostly
 * against a scripted caster on the loopback interface, and checks the bytes on the wire together
 * with the log, buttons and timers the operator sees. The tests start a connect through LinkBench,
 * wait until the caster has the request, let the caster answer, and pump the session until the
 * effect shows. Received bytes are cut into chunks and handed to the handler of the selected mode,
 * and bench.chunks records them. The CasterDispatch tests leave out the network and pass chunks or
 * modes in directly. Several tests stop ReconnectTimer by hand, since dispatching a chunk starts
 * it again and so betrays one.
 */
#include "caster/LinkBench.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Passes the length explicitly, because correction data holds zero bytes at which a plain C string
// would end.
QByteArray bytesOf(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }
std::string textOf(const QByteArray& bytes) { return bytes.toStdString(); }

// Lines that the request adds to the log: credential values left out, the empty line at its
// end and the one left by the text's closing line break.
std::vector<std::string> requestLogLines(quint16 port) {
    return {"GET /MNT HTTP/1.1",
            "Host: 127.0.0.1:" + std::to_string(port),
            "Ntrip-Version: Ntrip/1.0",
            "User-Agent: Ntrip ExampleClient/2.0",
            "Authorization: Basic ",
            "Connection: close",
            "",
            ""};
}

// GoogleTest builds this fixture anew for each test, so connection numbers start at 0 and the log
// is empty every time. The bench is aimed in SetUp, when the caster can already tell its port.
class CasterLinkWithCaster : public ::testing::Test {
protected:
    void SetUp() override { bench.aimAt(caster.port()); }

    // Connects and waits until the caster has the whole request of the latest connection.
    void connectAndWaitForRequest(int connection = 0) {
        // The number counts the connections the caster has had since it was made, from 0. A test
        // that connects again has to pass the next number; with the old one the wait would be met
        // at once by the earlier request.
        bench.connect();
        waitForRequest(connection);
    }
    // Checks the count before it asks for the received bytes, as a connection that has not arrived
    // yet has none. A failed ASSERT ends this helper alone: the failure is recorded and the
    // calling test runs on.
    void waitForRequest(int connection) {
        const std::string expected = LinkBench::expectedRequest(caster.port());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return caster.connectionCount() > connection &&
                       caster.received(connection).size() >= static_cast<qsizetype>(expected.size());
            },
            10000));
    }

    // Declared before the bench and therefore destroyed after it, so the caster is still there
    // while the session's side is taken down.
    ScriptedCaster caster;
    LinkBench bench;
};

}  // namespace

// Starts with a log line, a reception time and a finished name search as an earlier session would
// leave them. Connecting has to clear all three, and the log is compared as a whole so that the
// old line can't stay unnoticed.
TEST_F(CasterLinkWithCaster, ConnectSendsTheRequestOnceAndShowsItWithoutCredentials) {
    bench.controls.appendLog("line of an earlier session");
    bench.controls.setText("WorkTimeLabel", "0:10:00");
    bench.captures.CaptureNameSearchDone = true;

    connectAndWaitForRequest();
    // Let more ticks and events pass: nothing else may follow the request.
    bench.pumpFor(300);
    EXPECT_EQ(caster.connectionCount(), 1);
    EXPECT_EQ(textOf(caster.received(0)), LinkBench::expectedRequest(caster.port()));

    std::vector<std::string> expectedLog = requestLogLines(caster.port());
    expectedLog.push_back("Connected");
    EXPECT_EQ(bench.controls.logLines(), expectedLog);

    EXPECT_EQ(bench.connectResets, 1);
    EXPECT_EQ(bench.connectedResets, 1);
    EXPECT_FALSE(bench.captures.CaptureNameSearchDone);
    EXPECT_EQ(bench.controls.text("WorkTimeLabel"), "");
    EXPECT_TRUE(bench.controls.isTimerActive("TCPReceiveTimer"));
    EXPECT_TRUE(bench.controls.isTimerActive("ReconnectTimer"));
    // The whole set is compared: while the stream is being received, the operator can do nothing
    // but disconnect.
    EXPECT_EQ(bench.controls.enabledNames(), std::set<std::string>{"ServerDisconnectButton"});
    EXPECT_EQ(std::string(bench.session.params().host), "127.0.0.1:" + std::to_string(caster.port()));
}

TEST_F(CasterLinkWithCaster, RepliesAndDataInAnySplitArriveWholeAndInOrder) {
    REQUIRE_SHARED_DATA(path, "rtcm2_naujoks_types1-3-14-16-31.rtcm2");
    const std::vector<std::uint8_t> stream = readFileBytes(path);

    connectAndWaitForRequest();
    caster.send("ICY 200 OK\r\n");
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.received() == "ICY 200 OK\r\n"; }));

    // The stream in uneven pieces, faster than the pump takes it.
    std::string sent = "ICY 200 OK\r\n";
    std::size_t at = 0;
    // The sizes run 1, 8, 57, 400, 349 and so on. The remainder plus one lies between 1 and 613,
    // so no piece is empty, and some are smaller and others larger than a chunk of 256 bytes.
    for (std::size_t piece = 1; at < stream.size(); piece = piece * 7 % 613 + 1) {
        const std::size_t size = std::min(piece, stream.size() - at);
        const std::string bytes(reinterpret_cast<const char*>(stream.data() + at), size);
        caster.send(bytesOf(bytes));
        sent += bytes;
        at += size;
    }
    // Waits for at least the expected length, so that surplus bytes end the wait as well and are
    // caught by the comparison. That one is an EXPECT_TRUE, which keeps a failure from printing
    // the whole binary stream.
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.received().size() >= sent.size(); }));
    EXPECT_TRUE(bench.received() == sent);
    for (const std::string& chunk : bench.chunks) {
        EXPECT_GT(chunk.size(), 0u);
        EXPECT_LE(chunk.size(), 256u);
    }
}

// Where the first chunk ends depends on how the bytes arrive, so the test doesn't assume a length.
// It takes what the handler got as the tail of the table and works out the logged part from the
// rest.
TEST_F(CasterLinkWithCaster, SourcetableChunkGoesToTheLogOnlyAndTheRestToTheHandler) {
    REQUIRE_SHARED_DATA(path, "ntrip_sourcetable_sample.txt");
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    const std::string table(bytes.begin(), bytes.end());

    connectAndWaitForRequest();
    const std::size_t logBefore = bench.controls.logLines().size();
    caster.send(bytesOf(table));
    caster.closeLatest();
    // The caster closes behind the table, which ends the reception.
    ASSERT_TRUE(bench.pumpUntil([&] { return !bench.controls.isTimerActive("TCPReceiveTimer"); }));
    bench.controls.deleteLastLogLine();  // "Disconected"

    // The handler got everything behind the first chunk; that chunk went to the log alone.
    const std::string handled = bench.received();
    // Shows that something was kept from the handler, and guards the subtractions below: the sizes
    // are unsigned and would wrap if the handler had received more than the table.
    ASSERT_LT(handled.size(), table.size());
    EXPECT_EQ(table.substr(table.size() - handled.size()), handled);
    const std::string shown = table.substr(0, table.size() - handled.size());
    ASSERT_NE(shown.find("SOURCETABLE 200 OK"), std::string::npos);

    // Each of its lines is marked as the caster's.
    OperatorLog expected;
    // An OperatorLog splits the text just as the real log does. Its last line is dropped because
    // the session doesn't log what follows the last line break of the chunk, which may be a line
    // cut in half.
    expected.append(shown);
    expected.deleteLastLine();
    std::vector<std::string> marked;
    for (const std::string& line : expected.lines()) marked.push_back(line.empty() ? line : "Caster: " + line);
    const std::vector<std::string> logged(bench.controls.logLines().begin() + static_cast<long>(logBefore),
                                          bench.controls.logLines().end());
    EXPECT_EQ(logged, marked);
    EXPECT_EQ(logged.front(), "Caster: SOURCETABLE 200 OK");
}

TEST_F(CasterLinkWithCaster, SilentCasterGetsTheSameRequestAgainOnANewConnection) {
    connectAndWaitForRequest();
    // The caster has sent nothing so far, so this is the case of a connection that was accepted
    // and then stayed silent.
    bench.reconnect();
    waitForRequest(1);
    EXPECT_EQ(caster.connectionCount(), 2);
    EXPECT_EQ(textOf(caster.received(1)), LinkBench::expectedRequest(caster.port()));
    const std::vector<std::string>& log = bench.controls.logLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Connection lost...Try to reconnect");
    EXPECT_EQ(log.back(), "Reconnected");

    // The new connection carries the stream.
    caster.send("ICY 200 OK\r\nafter reconnect");
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.received() == "ICY 200 OK\r\nafter reconnect"; }));
}

// After shutDown nobody accepts the new connection. The log may grow by the line about the loss,
// but not by "Reconnected".
TEST_F(CasterLinkWithCaster, FailedReconnectLogsOnlyTheLossAndReadsNothing) {
    connectAndWaitForRequest();
    caster.shutDown();
    const std::size_t logBefore = bench.controls.logLines().size();
    bench.reconnect();
    EXPECT_EQ(bench.controls.logLines().size(), logBefore + 1);
    EXPECT_EQ(bench.controls.logLines().back(), "Connection lost...Try to reconnect");

    // No connection: the ticks dispatch nothing, so the watchdog keeps trying.
    bench.controls.stopTimer("ReconnectTimer");
    for (int tick = 0; tick < 5; ++tick) {
        QTest::qWait(20);
        bench.session.pumpReceivedData();
    }
    EXPECT_TRUE(bench.chunks.empty());
    EXPECT_FALSE(bench.controls.isTimerActive("ReconnectTimer"));
}

// A connection the caster ends, by an orderly close or a reset, is a lost connection: its last
// bytes are dispatched, then nothing, and the watchdog brings the same request back.
TEST_F(CasterLinkWithCaster, ConnectionEndedByTheCasterIsReconnectedByTheWatchdog) {
    // Both endings run on the same bench and caster. Each round makes two connections, so first is
    // 0 in the first round and 2 in the second, and first + 1 is the reconnected one.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "orderly close");
        bench.chunks.clear();
        const int first = caster.connectionCount();
        connectAndWaitForRequest(first);
        caster.send("ICY 200 OK\r\nlast bytes");
        // The last bytes have to be taken before the caster ends the connection: a reset may
        // discard what the receiver has not read yet.
        ASSERT_TRUE(bench.pumpUntil([&] { return bench.received() == "ICY 200 OK\r\nlast bytes"; }));
        if (reset)
            caster.resetLatest();
        else
            caster.closeLatest();
        const std::size_t dispatched = bench.chunks.size();
        // Stopped by hand for the same purpose as in the failed reconnect: a chunk taken from the
        // dead connection would start it again and put off the next attempt.
        bench.controls.stopTimer("ReconnectTimer");
        bench.pumpFor(300);
        EXPECT_EQ(bench.chunks.size(), dispatched) << "a gone connection dispatches nothing";
        EXPECT_FALSE(bench.controls.isTimerActive("ReconnectTimer"));

        bench.reconnect();
        waitForRequest(first + 1);
        EXPECT_EQ(textOf(caster.received(first + 1)), textOf(caster.received(first)));
        EXPECT_EQ(bench.controls.logLines().back(), "Reconnected");
        // Ends the reception so that the next round begins with an ordinary connect.
        bench.session.disconnectFromCaster();
    }
}

// A refusal ends the reception as the operator's disconnect does, says why without any
// credential, reaches no handler and is not retried.
TEST_F(CasterLinkWithCaster, RefusalEndsTheReceptionWithoutRetry) {
    // The last row has a control character in the reply line and ends it with a bare line feed.
    // The line is still recognised, and the character is shown as a question mark, so a caster
    // can't put control characters into the log.
    const struct {
        const char* reply;
        const char* logged;
    } cases[] = {
        {"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\n", "HTTP/1.0 401 Unauthorized"},
        {"HTTP/1.1 404 Not Found\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"ERROR - Bad Password\r\n", "ERROR - Bad Password"},
        {"ICY 401\x01"
         " no\n",
         "ICY 401? no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        bench.chunks.clear();
        // The count is read before connecting, so it is the number of the connection about to be
        // made.
        connectAndWaitForRequest(caster.connectionCount());
        caster.send(c.reply);
        ASSERT_TRUE(bench.pumpUntil([&] { return !bench.controls.isTimerActive("TCPReceiveTimer"); }));
        const std::vector<std::string>& log = bench.controls.logLines();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], std::string("Caster refused the request: ") + c.logged);
        EXPECT_EQ(log.back(), "Disconected");
        EXPECT_TRUE(bench.chunks.empty());
        // Both timers have to stop. With ReconnectTimer left running, the watchdog would send the
        // same refused request again.
        for (const char* timer : {"TCPReceiveTimer", "ReconnectTimer"})
            EXPECT_FALSE(bench.controls.isTimerActive(timer)) << timer;
        EXPECT_TRUE(bench.controls.isEnabled("ServerConnectButton"));
        for (const std::string& line : log) EXPECT_EQ(line.find("dXNlcjpwYXNz"), std::string::npos) << line;
    }
}

TEST_F(CasterLinkWithCaster, AcceptedRepliesAreDispatchedWholeEvenWhenTheirLineIsSplit) {
    for (const char* reply : {"ICY 200 OK\r\n", "HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n\r\n"}) {
        SCOPED_TRACE(reply);
        bench.chunks.clear();
        connectAndWaitForRequest(caster.connectionCount());
        // The literal is split after \x13 because the d and a of "data" are hexadecimal digits and
        // would be read as part of the escape. The length 7, three bytes and four letters, keeps
        // the zero byte from ending the string.
        const std::string all = std::string(reply) + std::string(
                                                         "\xD3\x00\x13"
                                                         "data",
                                                         7);
        // Five bytes are "ICY 2" or "HTTP/", too few to tell an accepted reply from a refusal.
        // They have to be held back and later dispatched together with the rest, with none lost.
        caster.send(QByteArray(all.data(), 5));
        bench.pumpFor(100);
        EXPECT_TRUE(bench.chunks.empty()) << "an unfinished reply line is held";
        caster.send(QByteArray(all.data() + 5, static_cast<qsizetype>(all.size() - 5)));
        ASSERT_TRUE(bench.pumpUntil([&] { return bench.received() == all; }));
        bench.session.disconnectFromCaster();
    }
}

// A sourcetable means the mountpoint is wrong: shown, and the reception ends when the caster
// closes after it, without a retry.
TEST_F(CasterLinkWithCaster, SourcetableEndsTheReceptionWhenTheCasterCloses) {
    connectAndWaitForRequest();
    // Contrast with a stream the caster ends: there the watchdog has to reconnect, while here the
    // close behind the table counts as the end of the reception.
    caster.send("SOURCETABLE 200 OK\r\nSTR;MNT2;;RTCM 3.2\r\nENDSOURCETABLE\r\n");
    caster.closeLatest();
    ASSERT_TRUE(bench.pumpUntil([&] { return !bench.controls.isTimerActive("TCPReceiveTimer"); }));
    EXPECT_TRUE(bench.logHas("Caster: SOURCETABLE 200 OK"));
    EXPECT_EQ(bench.controls.logLines().back(), "Disconected");
    EXPECT_FALSE(bench.controls.isTimerActive("ReconnectTimer"));
    EXPECT_EQ(caster.connectionCount(), 1);
}

// Everything that arrived is taken at one tick, as chunks of at most 256 bytes in order.
TEST_F(CasterLinkWithCaster, OneTickTakesEverythingThatArrivedInChunksOf256) {
    connectAndWaitForRequest();
    std::string stream = "ICY 200 OK\r\n";
    // The 12 bytes of the reply line are followed by letters up to 3000 bytes in all, which takes
    // at least twelve chunks of 256.
    for (int i = 0; stream.size() < 3000; ++i) stream.push_back(static_cast<char>('a' + i % 26));
    caster.send(QByteArray(stream.data(), static_cast<qsizetype>(stream.size())));
    QTest::qWait(500);  // loopback delivers it all meanwhile
    // One call and no waiting loop: a pump that took a single chunk per tick would leave most of
    // the stream behind and fail the comparison.
    bench.session.pumpReceivedData();
    EXPECT_EQ(bench.received(), stream);
    for (const std::string& chunk : bench.chunks) EXPECT_LE(chunk.size(), 256u);
}

TEST_F(CasterLinkWithCaster, ConnectDisconnectConnectStartsAfresh) {
    bench.clock.setLocal({2026, 12, 15, 12, 0, 0});
    connectAndWaitForRequest();
    // The first bytes appended after a connect settle the capture's file name. That gives the
    // first connection rtcm1.dat, so the second one has a name to move on from.
    ASSERT_TRUE(bench.captures.AppendCapture(bench.captures.diff, reinterpret_cast<const std::uint8_t*>("x"), 1));
    EXPECT_EQ(bench.captures.diff.name, "rtcm1.dat");

    // The wall clock set back an hour meanwhile: the reception time stays what elapsed.
    bench.clock.stepWall(-std::chrono::hours(1));
    // 3 * 60 + 25 is 205 s, shown as 0:03:25. A reception time worked out from the wall clock
    // would be off by the hour it was set back.
    bench.clock.advance(std::chrono::seconds(3 * 60 + 25));
    bench.session.disconnectFromCaster();
    EXPECT_EQ(bench.controls.logLines().back(), "Disconected");
    EXPECT_EQ(bench.controls.text("WorkTimeLabel"), "0:03:25");
    for (const char* timer : {"TCPReceiveTimer", "ReconnectTimer"})
        EXPECT_FALSE(bench.controls.isTimerActive(timer)) << timer;
    // Disconnecting runs the bench's disconnect action once and gives back the input fields that
    // connecting had disabled.
    EXPECT_EQ(bench.disconnectActions, 1);
    for (const char* name : {"IPMaskEdit", "PortEdit", "LoginEdit", "PasswordEdit", "MNTEdit", "ProtocolsRadioGroup",
                             "ServerConnectButton"})
        EXPECT_TRUE(bench.controls.isEnabled(name)) << name;
    EXPECT_FALSE(bench.controls.isEnabled("ServerDisconnectButton"));

    // Number 1 because this is the caster's second connection; the pumping afterwards would bring
    // to light a further connection or a repeated request.
    connectAndWaitForRequest(1);
    bench.pumpFor(300);
    ASSERT_EQ(caster.connectionCount(), 2);
    EXPECT_EQ(textOf(caster.received(0)), LinkBench::expectedRequest(caster.port()));
    EXPECT_EQ(textOf(caster.received(1)), LinkBench::expectedRequest(caster.port()));
    // The request is the first line again, so the second connect has cleared the log of the first
    // session.
    EXPECT_EQ(bench.controls.logLines().front(), "GET /MNT HTTP/1.1");
    EXPECT_EQ(bench.controls.logLines().back(), "Connected");
    EXPECT_EQ(bench.controls.enabledNames(), std::set<std::string>{"ServerDisconnectButton"});
    EXPECT_EQ(bench.connectResets, 2);

    // The first connection wrote rtcm1.dat: this one moves on.
    ASSERT_TRUE(bench.captures.AppendCapture(bench.captures.diff, reinterpret_cast<const std::uint8_t*>("y"), 1));
    EXPECT_EQ(bench.captures.diff.name, "rtcm2.dat");
}

TEST_F(CasterLinkWithCaster, ClosedReceptionEndsButLeavesTheTimers) {
    connectAndWaitForRequest();
    bench.clock.advance(std::chrono::seconds(42));
    // Logs, shows the time and frees the buttons like disconnectFromCaster, but doesn't stop the
    // timers. Ticks therefore go on afterwards and have to cope with a closed connection.
    bench.session.closeReception();
    EXPECT_EQ(bench.controls.logLines().back(), "Disconected");
    EXPECT_EQ(bench.controls.text("WorkTimeLabel"), "0:00:42");
    EXPECT_TRUE(bench.controls.isEnabled("ServerConnectButton"));
    EXPECT_FALSE(bench.controls.isEnabled("ServerDisconnectButton"));
    EXPECT_TRUE(bench.controls.isTimerActive("TCPReceiveTimer"));

    // The pump still ticks; its reads find no connection and dispatch nothing.
    caster.send("too late");
    QTest::qWait(100);
    for (int tick = 0; tick < 3; ++tick) bench.session.pumpReceivedData();
    EXPECT_TRUE(bench.chunks.empty());
}

TEST(CasterLink, RefusedConnectIsReportedAndStopsThePump) {
    LinkBench bench;
    // Nobody listens on this port, so the connect is refused at once and doesn't run into its time
    // limit.
    bench.aimAt(freeLoopbackPort());
    bench.controls.setEnabled("ServerConnectButton", true);
    // Started beforehand so that the check below sees the failed connect stop it, and not merely a
    // timer that never ran.
    bench.controls.startTimer("TCPReceiveTimer");
    bench.connect();

    EXPECT_EQ(bench.controls.logLines(), std::vector<std::string>{"Can't connect to server"});
    EXPECT_FALSE(bench.controls.isTimerActive("TCPReceiveTimer"));
    EXPECT_FALSE(bench.controls.isTimerActive("ReconnectTimer"));
    EXPECT_TRUE(bench.controls.isEnabled("ServerConnectButton"));
    EXPECT_FALSE(bench.controls.isEnabled("ServerDisconnectButton"));
    bench.session.pumpReceivedData();
    EXPECT_TRUE(bench.chunks.empty());
}

// All input is checked before anything is changed or sent. A rejected connect therefore adds one
// line to the log, which it does not clear, and leaves resets, buttons and timers as they were.
TEST(CasterLink, UnusableInputIsNamedAndChangesNothing) {
    struct Case {
        const char* control;  // a caster field, or "proxy ..." for a proxy field
        std::string value;
        std::string line;
    };
    // The lengths are one above what is accepted, such as 256 bytes where 255 is the limit and 101
    // where it is 100. The mountpoint with a line break must be refused because it would add a
    // line of its own to the request.
    const Case cases[] = {
        {"IPMaskEdit", "127.  0.  0.256", "Can't connect to server: address number 256 is above 255"},
        {"IPMaskEdit", "   .   .   .   ", "Can't connect to server: no address"},
        {"PortEdit", "", "Can't connect to server: port is empty"},
        {"PortEdit", "21O1", "Can't connect to server: port \"21O1\" is not a number"},
        {"PortEdit", "65536", "Can't connect to server: port 65536 is above 65535"},
        {"LoginEdit", std::string(256, 'l'), "Can't connect to server: login is longer than 255 bytes"},
        {"LoginEdit", "us:er", "Can't connect to server: login holds a colon"},
        {"PasswordEdit", std::string(256, 'p'), "Can't connect to server: password is longer than 255 bytes"},
        {"MNTEdit", std::string(101, 'M'), "Can't connect to server: mountpoint is longer than 100 bytes"},
        {"IPMaskEdit", std::string(254, 'h'),
         "Can't connect to server: address \"" + std::string(254, 'h') + "\" is not a host name"},
        {"MNTEdit", "MNT HTTP/1.0\r\nX", "Can't connect to server: mountpoint holds a blank or a control character"},
        {"proxy port", "99999", "Can't connect to server: proxy port 99999 is above 65535"},
        {"proxy address", "300.0.0.1", "Can't connect to server: proxy address number 300 is above 255"},
        {"proxy address", "   .   .   .   ", "Can't connect to server: no proxy address"},
        {"proxy address", "proxy_host", "Can't connect to server: proxy address \"proxy_host\" is not a host name"},
        {"proxy password", std::string(256, 'p'), "Can't connect to server: proxy password is longer than 255 bytes"},
    };
    ScriptedCaster caster;
    for (const Case& c : cases) {
        LinkBench bench;
        bench.aimAt(caster.port());
        // The proxy is the same scripted caster, so a connection made by either way would show in
        // the count at the end.
        bench.proxy = {true, "127.0.0.1", std::to_string(caster.port()), "proxy", "secret"};
        const std::string control = c.control;
        if (control == "proxy port")
            bench.proxy.port = c.value;
        else if (control == "proxy address")
            bench.proxy.address = c.value;
        else if (control == "proxy password")
            bench.proxy.password = c.value;
        else {
            // Rows for a caster field run without the proxy, so that its settings play no part in
            // them.
            bench.proxy.use = false;
            bench.controls.setText(control, c.value);
        }
        bench.controls.appendLog("earlier line");
        bench.controls.setEnabled("ServerConnectButton", true);
        // A label and a button that are enabled beforehand and a running timer serve as witnesses:
        // each would show a connect that got past the checks. A refused connect, by contrast, does
        // stop TCPReceiveTimer.
        bench.controls.setEnabled("GPSDIFF3Label", true);
        bench.controls.startTimer("TCPReceiveTimer");

        bench.connect();
        EXPECT_EQ(bench.controls.logLines(), (std::vector<std::string>{"earlier line", c.line})) << c.control;
        EXPECT_EQ(bench.connectResets, 0) << c.control;
        EXPECT_EQ(bench.controls.enabledNames(), (std::set<std::string>{"GPSDIFF3Label", "ServerConnectButton"}))
            << c.control;
        EXPECT_TRUE(bench.controls.isTimerActive("TCPReceiveTimer")) << c.control;
    }
    // One wait after all rows is enough, since the same caster counts the connections of every
    // bench.
    QTest::qWait(100);
    EXPECT_EQ(caster.connectionCount(), 0);
}

// The proxy accepts the connection, so it is the wait for its answer that has to run out. The log
// then names the proxy before the general failure.
TEST(CasterLink, SilentProxyEndsTheConnectWithinItsWait) {
    ScriptedCaster silentProxy;  // accepts, never answers the tunnel request
    LinkBench bench;
    bench.aimAt(2101);
    bench.proxy = {true, "127.  0.  0.  1", std::to_string(silentProxy.port()), "proxy", "secret"};
    bench.link.setWaitLimits(std::chrono::milliseconds(5000), std::chrono::milliseconds(300));
    bench.connect();

    EXPECT_EQ(bench.controls.logLines(),
              (std::vector<std::string>{"Proxy gave no answer to the tunnel request", "Can't connect to server"}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return silentProxy.connectionCount() == 1 && !silentProxy.received(0).isEmpty(); }));
    QTest::qWait(100);
    // The tunnel request is all the proxy may get. The caster's own request, with its credentials,
    // must not follow before the tunnel is granted.
    EXPECT_EQ(textOf(silentProxy.received(0)),
              "CONNECT 127.0.0.1:2101 HTTP/1.1\r\nHost: 127.0.0.1:2101\r\n"
              "Proxy-Authorization: Basic cHJveHk6c2VjcmV0\r\n\r\n");
}

// A listener whose accept queue is full: the kernel drops further connection requests, so a
// connect to it neither succeeds nor fails until its time limit.
class NeverAcceptingListener {
public:
    NeverAcceptingListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in the address is 0, so the kernel picks a free one. If either call fails,
        // port_ stays 0 and the test stops at its check of the port.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 0) != 0) return;
        // Reads back the port the kernel has chosen; the fillers below also need it to reach this
        // listener.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Fill the queue with connections nobody accepts.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, as a connect beyond the full queue would otherwise hold up the
            // constructor. With a backlog of 0 Linux queues a single connection, so four attempts
            // are more than enough.
            const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), length);
            fillers_.push_back(client);
        }
    }
    ~NeverAcceptingListener() {
        for (const int fd : fillers_) close(fd);
        close(fd_);
    }
    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    // The fillers stay open as long as the listener does, because they are what keeps the queue
    // full; the destructor closes them.
    std::vector<int> fillers_;
};

// A connect that gets no answer leaves the window free, keeps the inputs disabled, and
// "Остановить" cancels it: nothing is reported later.
TEST(CasterLink, PendingConnectKeepsTheWindowFreeAndCanBeCancelled) {
    NeverAcceptingListener listener;
    ASSERT_NE(listener.port(), 0);
    ScriptedCaster silentProxy;  // accepts, never answers the tunnel request
    // Covers both stages at which a connect can hang: the connection itself, and the proxy's
    // answer once the connection stands.
    for (const bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "silent proxy" : "caster that never accepts");
        LinkBench bench;
        bench.aimAt(throughProxy ? 2101 : listener.port());
        if (throughProxy) bench.proxy = {true, "127.0.0.1", std::to_string(silentProxy.port()), "proxy", "secret"};
        bench.link.setWaitLimits(std::chrono::milliseconds(600), std::chrono::milliseconds(600));
        // Returns while the connect is still pending, as the next line shows; the result arrives
        // later through the event loop.
        bench.session.connectToCaster();
        ASSERT_TRUE(bench.session.connecting());
        bool eventRan = false;
        // Runs as soon as events are handled. It would not run during the wait if the pending
        // connect blocked the thread.
        QTimer::singleShot(0, [&] { eventRan = true; });
        // 150 ms is well below both limits of 600 ms, so the connect must still be pending
        // afterwards.
        QTest::qWait(150);
        EXPECT_TRUE(eventRan);
        ASSERT_TRUE(bench.session.connecting());
        for (const char* input : {"IPMaskEdit", "MNTEdit", "ProtocolsRadioGroup", "ServerConnectButton"})
            EXPECT_FALSE(bench.controls.isEnabled(input)) << input;
        EXPECT_TRUE(bench.controls.isEnabled("ServerDisconnectButton"));

        bench.session.disconnectFromCaster();
        EXPECT_FALSE(bench.session.connecting());
        EXPECT_EQ(bench.controls.logLines().back(), "Disconected");
        EXPECT_TRUE(bench.controls.isEnabled("ServerConnectButton"));
        // 900 ms more goes past both limits of 600 ms, so a time limit that was left running after
        // the cancel would have reported its failure by now.
        QTest::qWait(900);
        EXPECT_FALSE(bench.logHas("Can't connect to server"));
        EXPECT_FALSE(bench.controls.isTimerActive("TCPReceiveTimer"));
    }
}

// The handler is given a span of 3 bytes that lies in a work buffer of 256. Copying the whole
// buffer shows that the remainder is zero, and that the two bytes behind the chunk in the source
// were not taken along.
TEST(CasterDispatch, ChunkGoesToTheModeHandlerInAZeroFilledWorkBuffer) {
    LinkBench bench;
    std::vector<std::uint8_t> seen;
    std::vector<std::string> order;
    bench.onChunk(StreamMode::RTK, [&](std::span<const std::uint8_t> chunk) {
        seen.assign(chunk.data(), chunk.data() + 256);
        EXPECT_EQ(chunk.size(), 3u);
        order.push_back("handler");
    });
    // Runs after the handler and notes the mode, the size and the first byte: RTK is 2, and 0xD3
    // is 211, which gives "observer 2 3 211".
    bench.link.dispatcher.addChunkObserver([&](StreamMode mode, std::span<const std::uint8_t> chunk) {
        order.push_back("observer " + std::to_string(static_cast<int>(mode)) + " " + std::to_string(chunk.size()) +
                        " " + std::to_string(chunk[0]));
    });
    bench.selectMode(static_cast<int>(StreamMode::RTK));
    const std::uint8_t chunk[] = {0xD3, 0x00, 0x13, 0x3E, 0xD7};  // only the first three are the chunk
    bench.session.dispatchChunk(std::span(chunk, 3));
    EXPECT_EQ(order, (std::vector<std::string>{"handler", "observer 2 3 211"}));
    ASSERT_EQ(seen.size(), 256u);
    EXPECT_EQ(seen[0], 0xD3);
    EXPECT_EQ(seen[2], 0x13);
    EXPECT_TRUE(std::all_of(seen.begin() + 3, seen.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(bench.controls.shownPage(), "TabSheet3");
    // A dispatched chunk is the sign of a live stream, so it starts the watchdog's timer; several
    // tests above rely on this.
    EXPECT_TRUE(bench.controls.isTimerActive("ReconnectTimer"));
}

// A page whose reading continues from one chunk to the next must know when the stream it gets
// no longer follows on from what it got: when the mode changes to its own.
TEST(CasterDispatch, APageThatTakesOverTheStreamRestartsItsReading) {
    struct RestartCount final : StreamPage {
        void handleChunk(std::span<const std::uint8_t>) override {}
        void restartReading() override { ++restarts; }
        int restarts = 0;
    };
    LinkBench bench;
    RestartCount rtk, diff;
    StreamDispatcher& dispatcher = bench.link.dispatcher;
    dispatcher.setPage(StreamMode::RTK, rtk);
    dispatcher.setPage(StreamMode::DIFF, diff);
    // Begins with no mode at all, so that the first change to RTK is certain to be a change.
    dispatcher.setMode(std::nullopt);
    dispatcher.setMode(StreamMode::RTK);
    EXPECT_EQ(rtk.restarts, 1);
    dispatcher.setMode(StreamMode::RTK);  // the same mode again: the stream goes on
    EXPECT_EQ(rtk.restarts, 1);
    // Going to DIFF and back restarts each page as it takes over: DIFF once, and RTK for the
    // second time, which makes three in all.
    dispatcher.setMode(StreamMode::DIFF);
    dispatcher.setMode(StreamMode::RTK);
    EXPECT_EQ(rtk.restarts, 2);
    EXPECT_EQ(diff.restarts, 1);
    dispatcher.setMode(StreamMode::Assisted);  // a mode without a page restarts nobody
    EXPECT_EQ(rtk.restarts + diff.restarts, 3);
}

// Mode 3 has a page but no handler here, and 4 and -1 have neither. Their chunks are dropped, yet
// the timer still starts, because data arriving shows a live connection whatever the mode.
TEST(CasterDispatch, PagesModesWithoutHandlersAndUnknownModes) {
    struct Case {
        int mode;
        const char* page;
    };
    for (const Case c : {Case{0, "TabSheet1"}, Case{1, "TabSheet2"}, Case{2, "TabSheet3"}, Case{3, "BINR"}, Case{4, ""},
                         Case{-1, ""}}) {
        LinkBench bench({StreamMode::Assisted, StreamMode::DIFF, StreamMode::RTK});
        bench.selectMode(c.mode);
        const std::uint8_t chunk[] = {'a', 'b'};
        bench.session.dispatchChunk(chunk);
        EXPECT_EQ(bench.controls.shownPage(), c.page) << c.mode;
        EXPECT_EQ(bench.chunks.size(), c.mode >= 0 && c.mode <= 2 ? 1u : 0u) << c.mode;
        EXPECT_TRUE(bench.controls.isTimerActive("ReconnectTimer")) << c.mode;
    }
}

TEST(CasterDispatch, SourcetableIsLookedForOnlyBeforeTheFirstZeroByte) {
    LinkBench bench;
    // The last line has no line break behind it and is therefore left out of the log, which shows
    // two lines for three.
    const std::string shown = "SOURCETABLE 200 OK\r\nSTR;MNT;\r\nENDSOURCETABLE";
    bench.dispatch(shown);
    EXPECT_EQ(bench.controls.logLines(), (std::vector<std::string>{"Caster: SOURCETABLE 200 OK", "Caster: STR;MNT;"}));
    EXPECT_TRUE(bench.chunks.empty());

    // The explicit length 3 keeps the zero byte in the text. The search ends there, so the chunk
    // counts as ordinary data and reaches the handler whole, with the zero and what follows it.
    const std::string hidden = std::string("ab\0", 3) + "SOURCETABLE 200 OK\r\n";
    bench.dispatch(hidden);
    EXPECT_EQ(bench.chunks, std::vector<std::string>{hidden});
}

TEST(CasterDispatch, DiffIndicatorsAgeAfterFortySecondsWhateverTheMode) {
    LinkBench bench;
    bench.selectMode(static_cast<int>(StreamMode::Assisted));
    const DateTime named = dateTimeFromCalendar({2026, 12, 15, 12, 0, 0});
    // The index is the number in the label's name: gps[5] belongs to GPSDIFF5Label and glonass[24]
    // to GLONASSDIFF24Label.
    bench.diffTimes.gps[5] = named;
    bench.diffTimes.glonass[24] = named;
    struct Case {
        CalendarTime now;
        bool fresh;
    };
    // The rows close in on the limit: 40 s is still fresh, and so is 40.999 s, while 41 s is not.
    // The last two rows have seconds of 0 again, so comparing the seconds alone would wrongly find
    // them fresh.
    const Case cases[] = {
        {{2026, 12, 15, 12, 0, 0}, true},   {{2026, 12, 15, 12, 0, 40}, true}, {{2026, 12, 15, 12, 0, 40, 999}, true},
        {{2026, 12, 15, 12, 0, 41}, false}, {{2026, 12, 15, 12, 1, 0}, false}, {{2026, 12, 15, 13, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Enabled again for each row, since ageing is seen here as a label being disabled and the
        // row before may have done that already.
        for (const char* name : {"GPSDIFF5Label", "GLONASSDIFF24Label", "GPSDIFF6Label", "GLONASSDIFF1Label"})
            bench.controls.setEnabled(name, true);
        bench.clock.setLocal(c.now);
        // An empty chunk is enough to have the ages checked. The mode is Assisted, so the check
        // doesn't depend on the DIFF page being selected.
        bench.session.dispatchChunk({});
        EXPECT_EQ(bench.controls.isEnabled("GPSDIFF5Label"), c.fresh) << c.now.second;
        EXPECT_EQ(bench.controls.isEnabled("GLONASSDIFF24Label"), c.fresh) << c.now.second;
        // Never named: stamped at the epoch, noon is long past it.
        EXPECT_FALSE(bench.controls.isEnabled("GPSDIFF6Label"));
        EXPECT_FALSE(bench.controls.isEnabled("GLONASSDIFF1Label"));
    }
}

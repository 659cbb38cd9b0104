// The caster link against real peers: RTKLIB's NTRIP caster (str2str) and tinyproxy.
#include "caster/LinkBench.h"
#include "support/PeerProcess.h"
#include "support/Tinyproxy.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"
#include "support/Str2strCaster.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>

namespace {

// The size is passed along, so zero bytes don't end the data early, and the array holds its own
// copy of the bytes.
QByteArray bytesOf(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// str2str serving mountpoint MNT to user "user" with password "pass" on a loopback port.
class AgainstStr2str : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so a machine where the caster can't be
        // started reports a skip and not a failure.
        if (!caster.start()) GTEST_SKIP() << caster.problem;
        bench.aimAt(caster.port);
        // The handlers show every chunk in the log, as text, so the caster's replies are seen.
        for (const StreamMode mode : {StreamMode::DIFF, StreamMode::RTK})
            bench.onChunk(mode, [this](std::span<const std::uint8_t> bytes) {
                const std::string chunk(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                bench.chunks.push_back(chunk);
                bench.controls.appendLog(chunk);
            });
    }

    Str2strCaster caster;
    LinkBench bench;
};

}  // namespace

TEST_F(AgainstStr2str, ConnectsAndReceivesTheStream) {
    REQUIRE_SHARED_DATA(path, "rtcm2_naujoks_types1-3-14-16-31.rtcm2");
    const std::vector<std::uint8_t> stream = readFileBytes(path);
    bench.connect();
    ASSERT_EQ(bench.controls.logLines().back(), "Connected");
    // The reply "ICY 200 OK" with its CR and LF is 12 bytes long. It is awaited before anything is
    // served, so at this point the reply must be all that has been received.
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.received().size() >= 12; })) << caster.output();
    EXPECT_EQ(bench.received(), "ICY 200 OK\r\n");
    EXPECT_TRUE(bench.logHas("ICY 200 OK"));

    // `received()` still holds the reply from the first part, so the expected text starts with it
    // and the stream follows directly.
    const std::string expected = "ICY 200 OK\r\n" + std::string(stream.begin(), stream.end());
    caster.serve(bytesOf(stream));
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.received().size() >= expected.size(); }))
        << bench.received().size() << " of " << expected.size() << " bytes";
    EXPECT_TRUE(bench.received() == expected);
}

TEST_F(AgainstStr2str, WrongPasswordIsRefused) {
    bench.controls.setText("PasswordEdit", "wrong");
    bench.connect();
    // The stopped receive timer marks the end of the reception; only then are the log's last line
    // and the reconnect timer worth checking.
    ASSERT_TRUE(bench.pumpUntil([&] { return !bench.controls.isTimerActive("TCPReceiveTimer"); })) << caster.output();
    EXPECT_TRUE(bench.logHas("Caster refused the request: HTTP/1.0 401 Unauthorized"));
    EXPECT_EQ(bench.controls.logLines().back(), "Disconected");
    EXPECT_FALSE(bench.controls.isTimerActive("ReconnectTimer")) << "wrong credentials are not retried";
    EXPECT_TRUE(bench.chunks.empty());
}

TEST_F(AgainstStr2str, UnknownMountpointGetsTheSourcetable) {
    bench.controls.setText("MNTEdit", "NOSUCH");
    bench.connect();
    // The peer's lines carry the "Caster: " mark, so this can't be satisfied by a line of the
    // bench's own.
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.logHas("Caster: STR;MNT;"); })) << caster.output();
    EXPECT_TRUE(bench.logHas("Caster: SOURCETABLE 200 OK"));
    // The caster closes behind its table: the reception ends without a retry.
    ASSERT_TRUE(bench.pumpUntil([&] { return !bench.controls.isTimerActive("TCPReceiveTimer"); }));
    EXPECT_FALSE(bench.controls.isTimerActive("ReconnectTimer"));
    EXPECT_EQ(bench.controls.logLines().back(), "Disconected");
}

namespace {

// tinyproxy with Basic authentication ("user", "pass") that allows tunnels to one port only:
// that of the scripted caster.
class ThroughTinyproxy : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tinyproxy.found()) GTEST_SKIP() << "tinyproxy (Debian package tinyproxy) is not installed";
        proxyPort = freeLoopbackPort();
        // The proxy's settings need both ports: its own to listen on and the caster's as the one
        // allowed target. The scripted caster is a member, so it already has its port here.
        ASSERT_TRUE(startTinyproxy(tinyproxy, folder.path(), proxyPort, caster.port()));
        bench.aimAt(caster.port());
        // The bench stays aimed at the caster, and the proxy is described separately. Its address
        // is in the blank-padded form, so this also covers closing it up.
        bench.proxy = {true, "127.  0.  0.  1", std::to_string(proxyPort), "user", "pass"};
    }

    // Members are destroyed in reverse order, so the process object goes before the temporary
    // folder it was started with is removed.
    QTemporaryDir folder;
    PeerProcess tinyproxy{"tinyproxy"};
    ScriptedCaster caster;
    quint16 proxyPort = 0;
    LinkBench bench;
};

}  // namespace

TEST_F(ThroughTinyproxy, TheCasterGetsTheDirectRequestThroughTheTunnel) {
    const std::string request = LinkBench::expectedRequest(caster.port());
    bench.connect();
    ASSERT_EQ(bench.controls.logLines().back(), "Connected") << tinyproxy.output();
    // The first log line is the request to the proxy, which names the caster as the target; the
    // caster itself must see only the request that a direct connection would bring.
    EXPECT_EQ(bench.controls.logLines().front(), "CONNECT 127.0.0.1:" + std::to_string(caster.port()) + " HTTP/1.1");
    EXPECT_TRUE(bench.logHas("Proxy-Authorization: Basic "));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 1 && caster.received(0).size() >= qsizetype(request.size()); },
        10000));
    EXPECT_EQ(caster.received(0).toStdString(), request);

    caster.send("ICY 200 OK\r\nthrough the proxy");
    // 29 bytes are the 12 of the reply line and the 17 of "through the proxy".
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.received().size() >= 29; }));
    EXPECT_EQ(bench.received(), "ICY 200 OK\r\nthrough the proxy");

    // The watchdog goes through the proxy again.
    bench.reconnect();
    EXPECT_EQ(bench.controls.logLines().back(), "Reconnected") << tinyproxy.output();
    // The second connection has index 1, and its request must equal the first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 2 && caster.received(1).size() >= qsizetype(request.size()); },
        10000));
    EXPECT_EQ(caster.received(1).toStdString(), request);
}

TEST_F(ThroughTinyproxy, RefusedTunnelIsReportedWithTheProxyStatus) {
    struct Case {
        const char* name;
        std::string password;
        std::string casterPort;
    };
    // The second case needs a port other than the allowed one: the next one up, or 1 if the caster
    // has 65535, as 65536 is not a port.
    const Case cases[] = {
        {"wrong proxy password", "wrong", std::to_string(caster.port())},
        {"port the proxy does not tunnel to", "pass", std::to_string(caster.port() == 65535 ? 1 : caster.port() + 1)},
    };
    for (const Case& c : cases) {
        bench.proxy.password = c.password;
        bench.controls.setText("PortEdit", c.casterPort);
        // The timer is started by hand, so finding it stopped below shows that the failed connect
        // stopped it.
        bench.controls.startTimer("TCPReceiveTimer");
        bench.connect();
        const std::vector<std::string>& log = bench.controls.logLines();
        // Two lines are expected in the second round as well, so the log must not carry over those
        // of the first.
        ASSERT_EQ(log.size(), 2u) << c.name;
        // `rfind` with position 0 matches only at the start of the line. The prefix stops before
        // the minor version, so HTTP/1.0 and HTTP/1.1 both pass.
        EXPECT_EQ(log[0].rfind("Proxy refused the tunnel: HTTP/1.", 0), 0u) << log[0];
        EXPECT_TRUE(log[0].find(" 401 ") != std::string::npos || log[0].find(" 403 ") != std::string::npos ||
                    log[0].find(" 407 ") != std::string::npos)
            << log[0];
        EXPECT_EQ(log[1], "Can't connect to server") << c.name;
        EXPECT_FALSE(bench.controls.isTimerActive("TCPReceiveTimer")) << c.name;
    }
    // The wait gives a connection that slipped through time to show up before the count is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(caster.connectionCount(), 0);
}

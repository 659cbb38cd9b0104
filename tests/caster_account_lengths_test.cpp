// Accounts of real length against the scripted caster: an e-mail address as login and a long host
// name reach the caster byte for byte (the host through a proxy tunnel, which never resolves it
// here), each field is taken at its longest, and no credential reaches the log.
#include "caster/LinkBench.h"
#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes of connection 0 once they hold `count` empty-line-terminated messages.
bool messagesArrive(const ScriptedCaster& peer, int count) {
    return QTest::qWaitFor([&] { return peer.connectionCount() == 1 && peer.received(0).count("\r\n\r\n") >= count; },
                           10000);
}

}  // namespace

TEST(CasterAccountLengths, AnEmailLoginAndALongHostNameReachTheCasterThroughTheTunnel) {
    const std::string login = "rover.engineer.42@survey-net.example.org";
    const std::string host = "caster-tls-gateway.national-gnss-network.surveys.example.org";
    ASSERT_EQ(login.size(), 40u);
    ASSERT_EQ(host.size(), 60u);
    // Base64 of "<login>:pass word" and of "user:pass", worked out beside the test.
    const std::string credentials = "cm92ZXIuZW5naW5lZXIuNDJAc3VydmV5LW5ldC5leGFtcGxlLm9yZzpwYXNzIHdvcmQ=";
    ScriptedCaster proxy;
    LinkBench bench;
    bench.controls.setText("IPMaskEdit", host);
    bench.controls.setText("PortEdit", "2101");
    bench.controls.setText("LoginEdit", login);
    bench.controls.setText("PasswordEdit", "pass word");
    bench.controls.setText("MNTEdit", "HAS_IDD_RTCM3");
    bench.proxy = {true, "localhost", std::to_string(proxy.port()), "user", "pass"};
    bench.session.connectToCaster();

    const std::string tunnel = "CONNECT " + host + ":2101 HTTP/1.1\r\nHost: " + host +
                               ":2101\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n";
    ASSERT_TRUE(messagesArrive(proxy, 1));
    EXPECT_EQ(proxy.received(0).toStdString(), tunnel);
    proxy.send("HTTP/1.1 200 Connection established\r\n\r\n");
    ASSERT_TRUE(messagesArrive(proxy, 2));
    EXPECT_EQ(proxy.received(0).toStdString(),
              tunnel + "GET /HAS_IDD_RTCM3 HTTP/1.1\r\nHost: " + host +
                  ":2101\r\nNtrip-Version: Ntrip/1.0\r\nUser-Agent: Ntrip ExampleClient/2.0\r\nAuthorization: Basic " +
                  credentials + "\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.session.connecting(); }, 10000));
    EXPECT_EQ(bench.controls.logLines().back(), "Connected");
    for (const std::string& line : bench.controls.logLines()) {
        EXPECT_EQ(line.find(credentials), std::string::npos) << line;
        EXPECT_EQ(line.find("dXNlcjpwYXNz"), std::string::npos) << line;
        EXPECT_EQ(line.find("pass word"), std::string::npos) << line;
    }
}

TEST(CasterAccountLengths, EachFieldIsTakenAtItsLongest) {
    struct Case {
        const char* control;
        std::string value;
        std::string inRequest;  // what the request then holds
    };
    // Qt's Base64, not the bench's, gives the credentials the caster must get.
    const auto basic = [](const std::string& userColonPassword) {
        return "Authorization: Basic " + QByteArray::fromStdString(userColonPassword).toBase64().toStdString() + "\r\n";
    };
    const Case cases[] = {
        {"LoginEdit", std::string(255, 'l'), basic(std::string(255, 'l') + ":pass")},
        {"PasswordEdit", std::string(255, 'p'), basic("user:" + std::string(255, 'p'))},
        {"MNTEdit", std::string(100, 'M'), "GET /" + std::string(100, 'M') + " HTTP/1.1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ScriptedCaster caster;
        LinkBench bench;
        bench.aimAt(caster.port());
        bench.controls.setText(c.control, c.value);
        bench.connect();
        EXPECT_EQ(bench.controls.logLines().back(), "Connected");
        ASSERT_TRUE(messagesArrive(caster, 1));
        EXPECT_NE(caster.received(0).toStdString().find(c.inRequest), std::string::npos)
            << caster.received(0).toStdString();
    }
}

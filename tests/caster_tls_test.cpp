// NTRIP 2.0 over TLS against a caster on loopback with certificates made by openssl: a chain the
// test authority vouches for carries every byte both ways, certificates the bench cannot trust
// are refused with their reason and fingerprint before any request leaves, a pinned certificate
// is accepted, and the watchdog reconnects over TLS. The proxy is addressed by name.
#include "caster/LinkBench.h"
#include "caster/TestCertificates.h"
#include "caster/TlsCaster.h"
#include "platform/BenchVersion.h"
#include "support/PeerProcess.h"
#include "support/Tinyproxy.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

namespace {

// Connects a bench to a TLS caster on localhost and checks both ends: what the caster decrypted
// and what the bench logged, handled and captured. All tests share one set of certificates, and
// each caster presents one of them by leaf name. TlsSession fills in the controls and collects
// incoming chunks, so a test only connects, waits for the full request, replies and compares. The
// log is read straight after connect(), which therefore has to return with the outcome already
// written. The last two tests put a proxy in between, one that tunnels and one that refuses.
constexpr const char* kRefusal = "Can't connect to server: сертификат не подтверждён: ";

// Made once for the whole program; the test authority is trusted from then on, as a lab's own
// authority installed in the system's store would be.
const TestCertificates& certificates() {
    // A local static is initialised on the first call, so this function makes nothing until a test
    // asks for it.
    static const TestCertificates made = [] {
        TestCertificates certificates;
        // The authority is trusted only if the files were made. A failure stays in the object, and
        // each test asserts made() and prints problem() before using it.
        if (certificates.made()) certificates.trustAuthority();
        return certificates;
    }();
    return made;
}

// Gives the exact bytes of a stream request. Tests use its length to know when to stop waiting and
// its text for the comparison; port 2101 on localhost, for instance, gives "Host: localhost:2101".
std::string ntrip2Request(const std::string& host, quint16 port) {
    return "GET /MNT HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
           "\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP OrvixSatProbe/" + std::string(kBenchVersion) +
           "\r\nAuthorization: Basic dXNlcjpwYXNz\r\nConnection: close\r\n\r\n";
}

// A session aimed at a TLS caster by host name, recording the RTK page's chunks in its
// capture file as the page does.
class TlsSession {
public:
    // An empty pin leaves the decision to the certificate chain. The chunk handler captures this,
    // so a session must stay where it was built and not be copied or moved.
    TlsSession(quint16 port, const std::string& pin = {}) {
        // A name rather than an address, because the certificate is checked against the host name.
        bench.controls.setText("IPMaskEdit", "localhost");
        bench.controls.setText("PortEdit", std::to_string(port));
        bench.controls.setChecked("TlsCheckBox", true);
        bench.controls.setText("TlsPinEdit", pin);
        bench.selectMode(StreamMode::RTK);
        bench.onChunk(StreamMode::RTK, [this](std::span<const std::uint8_t> chunk) {
            // Built from pointer and size, so zero bytes in binary RTCM data do not cut the text
            // short.
            handled += std::string(reinterpret_cast<const char*>(chunk.data()), chunk.size());
            bench.captures.AppendCapture(bench.captures.rtk, chunk.data(), static_cast<int>(chunk.size()));
        });
    }

    // Reads the capture back from disk, possibly while the session is still running, so appended
    // bytes must already be visible in the file. A file that cannot be opened reads as empty and
    // fails the comparison with the expected stream.
    std::string captured() {
        QFile file(QString::fromStdString(bench.captures.pathOf(bench.captures.rtk).string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    LinkBench bench;
    std::string handled;
};

// The connection index starts at 0, so index 1 needs two connections. The count is tested first,
// so bytes are never requested for a connection not yet made. Reaching the size says nothing about
// the content, which callers compare afterwards.
bool receivedAtLeast(const TlsCaster& caster, int connection, std::size_t size) {
    return caster.connectionCount() > connection && caster.received(connection).size() >= qsizetype(size);
}

}  // namespace

TEST(CasterTls, TrustedChainCarriesTheRequestTheGgaAndEveryStreamByte) {
    const TestCertificates& made = certificates();
    ASSERT_TRUE(made.made()) << made.problem();
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    const std::string stream(bytes.begin(), bytes.end());

    TlsCaster caster(made.serverConfiguration(QStringLiteral("good")));
    TlsSession session(caster.port());
    LinkBench& bench = session.bench;
    bench.controls.setChecked("GGACheckBox", true);
    bench.controls.setChecked("GGAReferenceCheckBox", false);
    bench.controls.setText("GGAPeriodEdit", "10");
    bench.controls.setText("GGALatitudeEdit", "55.75");
    bench.controls.setText("GGALongitudeEdit", "37.62");
    bench.controls.setText("GGAHeightEdit", "150");
    bench.connect();
    ASSERT_EQ(bench.controls.logLines().back(), "Connected");

    const std::string request = ntrip2Request("localhost", caster.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedAtLeast(caster, 0, request.size()); }, 10000));
    // Equality also shows that no GGA sentence has been sent yet, before the caster has answered.
    EXPECT_EQ(caster.received(0).toStdString(), request);

    // Head and stream go out in one write, so stream bytes arriving together with the head must be
    // kept and the head itself left out.
    caster.send(QByteArray::fromStdString("HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n\r\n" + stream));
    ASSERT_TRUE(bench.pumpUntil([&] { return session.handled.size() >= stream.size(); })) << session.handled.size();
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole binary stream.
    EXPECT_TRUE(session.handled == stream);
    EXPECT_TRUE(session.captured() == stream) << session.captured().size() << " of " << stream.size();
    // The GGA sentence follows the request on the same encrypted connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return caster.received(0).contains("\r\n$GPGGA,"); }, 10000))
        << caster.received(0).toStdString();
    // The sentence has arrived with its own line end.
    EXPECT_TRUE(caster.received(0).endsWith("\r\n"));
}

TEST(CasterTls, CertificatesWithoutTrustAreRefusedWithReasonAndFingerprint) {
    const TestCertificates& made = certificates();
    ASSERT_TRUE(made.made()) << made.problem();
    struct Case {
        const char* leaf;
        const char* reason;  // part of the platform's words for it
    };
    const Case cases[] = {
        {"wrong-name", "host name"},
        {"expired", "expired"},
        {"self-signed", "self-signed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        TlsCaster caster(made.serverConfiguration(QString::fromLatin1(c.leaf)));
        // No pin is given, so the chain, the dates and the host name decide.
        TlsSession session(caster.port());
        LinkBench& bench = session.bench;
        bench.connect();
        const std::string line = bench.controls.logLines().back();
        // rfind with position 0 matches only at the start of the line, so the refusal text has to
        // be its prefix.
        EXPECT_EQ(line.rfind(kRefusal, 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        const std::string fingerprint = made.fingerprint(QString::fromLatin1(c.leaf));
        // With an empty fingerprint the search below would look for "SHA256 " alone and could pass
        // without any fingerprint in the line.
        ASSERT_FALSE(fingerprint.empty());
        EXPECT_NE(line.find("SHA256 " + fingerprint), std::string::npos) << line;
        // A refusal ends the attempt: the user can press connect again, and no timer retries
        // against the same certificate.
        EXPECT_TRUE(bench.controls.isEnabled("ServerConnectButton"));
        EXPECT_FALSE(bench.controls.isTimerActive("ReconnectTimer"));
        // Nothing reached the caster: the request waits for a certificate the bench trusts.
        QTest::qWait(50);
        EXPECT_TRUE(caster.receivedNothing());
    }
}

TEST(CasterTls, APinnedCertificateIsAcceptedAndOnlyThatOne) {
    const TestCertificates& made = certificates();
    ASSERT_TRUE(made.made()) << made.problem();
    const std::string selfSigned = made.fingerprint(QStringLiteral("self-signed"));
    ASSERT_FALSE(selfSigned.empty());
    struct Case {
        const char* leaf;
        std::string pin;
        bool accepted;
    };
    // A pin replaces the chain check in both directions: it admits a self-signed certificate and
    // shuts out one the authority vouches for. Label, colons and letter case do not matter, so
    // "AB:CD" and "abcd" would be the same pin.
    const Case cases[] = {
        {"self-signed", selfSigned, true},
        // As openssl prints it, and in lower case without separators.
        {"self-signed", "sha256 Fingerprint=" + selfSigned, true},
        {"self-signed", QString::fromStdString(selfSigned).remove(':').toLower().toStdString(), true},
        // A trusted certificate that is not the pinned one is refused too.
        {"good", selfSigned, false},
        {"expired", selfSigned, false},
        {"self-signed", made.fingerprint(QStringLiteral("good")), false},
    };
    for (const Case& c : cases) {
        // The loop reuses leaf names, so the trace needs the pin as well to tell the rows apart.
        SCOPED_TRACE(std::string(c.leaf) + " pinned " + c.pin);
        TlsCaster caster(made.serverConfiguration(QString::fromLatin1(c.leaf)));
        TlsSession session(caster.port(), c.pin);
        session.bench.connect();
        const std::string line = session.bench.controls.logLines().back();
        if (c.accepted) {
            EXPECT_EQ(line, "Connected");
            const std::string request = ntrip2Request("localhost", caster.port());
            ASSERT_TRUE(QTest::qWaitFor([&] { return receivedAtLeast(caster, 0, request.size()); }, 10000));
            EXPECT_EQ(caster.received(0).toStdString(), request);
        } else {
            EXPECT_EQ(line.rfind(kRefusal, 0), 0u) << line;
            // The line names the fingerprint of the certificate the caster presented, not the
            // pinned one, so the user can see what was actually offered.
            EXPECT_NE(line.find("SHA256 " + made.fingerprint(QString::fromLatin1(c.leaf))), std::string::npos) << line;
            QTest::qWait(50);
            EXPECT_TRUE(caster.receivedNothing());
        }
    }
}

TEST(CasterTls, WatchdogReconnectsAfterTheTlsPeerDrops) {
    const TestCertificates& made = certificates();
    ASSERT_TRUE(made.made()) << made.problem();
    TlsCaster caster(made.serverConfiguration(QStringLiteral("good")));
    TlsSession session(caster.port());
    LinkBench& bench = session.bench;
    bench.connect();
    const std::string request = ntrip2Request("localhost", caster.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedAtLeast(caster, 0, request.size()); }, 10000));
    caster.send("HTTP/1.1 200 OK\r\n\r\nfirst");
    // Compares the text, not just its length, so a reply head leaking into the stream would keep
    // this from becoming true.
    ASSERT_TRUE(bench.pumpUntil([&] { return session.handled == "first"; })) << session.handled;

    caster.dropLatest();
    // Called directly, so the test does not have to wait for the reconnect timer.
    bench.reconnect();
    EXPECT_EQ(bench.controls.logLines().back(), "Reconnected");
    // Index 1 is the second connection. The new TLS session has to carry the full request again,
    // since the caster knows nothing of the first one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedAtLeast(caster, 1, request.size()); }, 10000));
    EXPECT_EQ(caster.received(1).toStdString(), request);
    caster.send("HTTP/1.1 200 OK\r\n\r\nsecond");
    // The second reply head is stripped like the first: "first" plus "second" gives "firstsecond"
    // with nothing in between.
    ASSERT_TRUE(bench.pumpUntil([&] { return session.handled == "firstsecond"; })) << session.handled;
    // The reconnect continues the same capture file instead of starting it over.
    EXPECT_EQ(session.captured(), "firstsecond");
}

TEST(CasterTls, SourcetableComesOverTls) {
    const TestCertificates& made = certificates();
    ASSERT_TRUE(made.made()) << made.problem();
    TlsCaster caster(made.serverConfiguration(QStringLiteral("good")));
    TlsSession session(caster.port());
    std::optional<std::string> table;
    std::string problem;
    bool done = false;
    session.bench.fetchSourcetable([&](std::optional<std::string> text, const std::string& why) {
        table = std::move(text);
        problem = why;
        done = true;
    });
    // Written out here because ntrip2Request asks for /MNT, while a sourcetable is requested at
    // the root.
    const std::string request = "GET / HTTP/1.1\r\nHost: localhost:" + std::to_string(caster.port()) +
                                "\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP OrvixSatProbe/" +
                                std::string(kBenchVersion) +
                                "\r\nAuthorization: Basic dXNlcjpwYXNz\r\nConnection: close\r\n\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedAtLeast(caster, 0, request.size()); }, 10000));
    EXPECT_EQ(caster.received(0).toStdString(), request);
    caster.send("HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;MNT;;RTCM 3.2\r\nENDSOURCETABLE\r\n");
    // The reply states no length and the test closes nothing, so the ENDSOURCETABLE line has to
    // finish the fetch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    ASSERT_TRUE(table) << problem;
    // The callback gets the body only, without the HTTP head and with its line ends unchanged.
    EXPECT_EQ(*table, "STR;MNT;;RTCM 3.2\r\nENDSOURCETABLE\r\n");
}

// tinyproxy addressed by name, tunnelling to the TLS caster: the TLS session runs end to end
// through the tunnel, the certificate checked against the caster's name, not the proxy's.
TEST(CasterProxyByName, TinyproxyAsLocalhostTunnelsToTheTlsCaster) {
    const TestCertificates& made = certificates();
    ASSERT_TRUE(made.made()) << made.problem();
    PeerProcess tinyproxy{"tinyproxy"};
    if (!tinyproxy.found()) GTEST_SKIP() << "tinyproxy (Debian package tinyproxy) is not installed";
    // Created before tinyproxy starts, because the proxy is set up with this caster's port.
    TlsCaster caster(made.serverConfiguration(QStringLiteral("good")));
    QTemporaryDir folder;
    const quint16 proxyPort = freeLoopbackPort();
    ASSERT_TRUE(startTinyproxy(tinyproxy, folder.path(), proxyPort, caster.port()));

    TlsSession session(caster.port());
    LinkBench& bench = session.bench;
    // The session stays aimed at the caster; the proxy is a separate setting and must be in place
    // before connect().
    bench.proxy = {true, "localhost", std::to_string(proxyPort), "user", "pass"};
    bench.connect();
    ASSERT_EQ(bench.controls.logLines().back(), "Connected") << tinyproxy.output();
    // The first log line shows that a tunnel was requested. Without this check a direct connection
    // to the caster would pass everything below.
    EXPECT_EQ(bench.controls.logLines().front(), "CONNECT localhost:" + std::to_string(caster.port()) + " HTTP/1.1");
    const std::string request = ntrip2Request("localhost", caster.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedAtLeast(caster, 0, request.size()); }, 10000));
    EXPECT_EQ(caster.received(0).toStdString(), request);
    caster.send("HTTP/1.1 200 OK\r\n\r\nthrough the proxy");
    ASSERT_TRUE(bench.pumpUntil([&] { return session.handled == "through the proxy"; })) << session.handled;
}

TEST(CasterProxyByName, AProxyAskingForAnotherSchemeIsNamed) {
    ScriptedCaster proxy;
    LinkBench bench;
    bench.aimAt(2101);
    bench.proxy = {true, "localhost", std::to_string(proxy.port()), "user", "pass"};
    // Starts the attempt without waiting for its end, which leaves the test free to answer as the
    // proxy; connecting() tells when it is over.
    bench.session.connectToCaster();
    // The blank line ends the CONNECT head, so the proxy answers only a complete request.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return proxy.connectionCount() == 1 && proxy.received(0).contains("\r\n\r\n"); }, 10000));
    // The tunnel target is the caster's address and port, not the proxy's. Nothing has to listen
    // there, because the proxy refuses first.
    EXPECT_TRUE(proxy.received(0).startsWith("CONNECT 127.0.0.1:2101 HTTP/1.1\r\n"));
    proxy.send(
        "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\n"
        "Proxy-Authenticate: Digest realm=\"lab\", nonce=\"1\"\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.session.connecting(); }, 10000));
    // The whole log is compared, so an extra or reordered line fails. Both Proxy-Authenticate
    // headers are gathered in the order sent, and only the scheme names remain: the realm and
    // nonce after Digest are dropped.
    EXPECT_EQ(bench.controls.logLines(),
              (std::vector<std::string>{"Proxy refused the tunnel: HTTP/1.1 407 Proxy Authentication Required",
                                        "Proxy asks for NTLM, Digest authentication; the bench authenticates to a "
                                        "proxy with Basic only",
                                        "Can't connect to server"}));
}

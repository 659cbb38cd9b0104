// `satprobe record` from a caster that speaks only TLS, on loopback with a certificate of its own
// made by openssl: pinned by its fingerprint it is recorded byte for byte, without the pin the
// run ends with the reason and the fingerprint to pin; the TLS options are checked before any
// connection.
#include "caster/TestCertificates.h"
#include "caster/TlsCaster.h"
#include "cli/Satprobe.h"
#include "platform/BenchVersion.h"
#include "support/SharedData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The caster lives in the test's own process while satprobe runs as a child, so the two make
// progress together only while the test's event loop runs. That is why the tests wait with
// qWaitFor first and call stop() or finish(), which block, only when the caster has nothing left
// to do. The targets name a user without a password, and this environment supplies it, so satprobe
// does not need to ask. The option checks at the end need no caster and use the blocking
// runSatprobe.
QProcessEnvironment withPassword() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SATPROBE_PASSWORD"), QStringLiteral("pass"));
    return environment;
}

QString tlsTarget(quint16 port) { return QStringLiteral("ntrips://user@localhost:%1/MNT").arg(port); }

}  // namespace

TEST(SatprobeTls, RecordsEveryByteFromAPinnedLabCaster) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    // The size is passed explicitly because the recording is binary and may hold zero bytes.
    const QByteArray stream(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    TestCertificates certificates;
    ASSERT_TRUE(certificates.made()) << certificates.problem();
    TlsCaster caster(certificates.serverConfiguration(QStringLiteral("self-signed")));
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("stream.rtcm3"));
    // The pin is the fingerprint of the same certificate the caster presents. No --duration is
    // given, so the recording goes on until stop().
    SatprobeProcess record(
        {QStringLiteral("record"), tlsTarget(caster.port()), QStringLiteral("--tls-pin"),
         QString::fromStdString(certificates.fingerprint(QStringLiteral("self-signed"))), QStringLiteral("--out"), out},
        withPassword());

    // The port fills %1 and the program's version %2, so the expected request follows both without
    // an edit here.
    const QByteArray request = QStringLiteral(
                                   "GET /MNT HTTP/1.1\r\nHost: localhost:%1\r\nNtrip-Version: Ntrip/2.0\r\n"
                                   "User-Agent: NTRIP OrvixSatProbe/%2\r\nAuthorization: Basic "
                                   "dXNlcjpwYXNz\r\nConnection: close\r\n\r\n")
                                   .arg(caster.port())
                                   .arg(QString::fromLatin1(kBenchVersion.data(), kBenchVersion.size()))
                                   .toLatin1();
    // Waits for enough bytes rather than for equal ones, so that a request of the right length but
    // with other content reaches the comparison below and shows the difference instead of timing
    // out. The connection count is tested first because received(0) needs a connection.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 1 && caster.received(0).size() >= request.size(); }, 30000));
    EXPECT_EQ(caster.received(0).toStdString(), request.toStdString());
    // The reply's header and the whole stream go out in one send, so satprobe must cut at the
    // blank line: a header byte written to the file would make its size wrong.
    caster.send("HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n\r\n" + stream);
    // A new QFileInfo is made for each look, since one object may keep the size it read first.
    // Waiting for the full size before stop() keeps SIGTERM from cutting the recording short.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(out).size() == stream.size(); }, 30000))
        << QFileInfo(out).size();

    const SatprobeRun run = record.stop();
    // The exit code means something only after a normal exit, so a crash ends the test here.
    ASSERT_FALSE(run.crashed);
    // Being stopped by SIGTERM counts as success for a recording.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a mismatch does not print the whole recording.
    EXPECT_TRUE(file.readAll() == stream);
}

TEST(SatprobeTls, AnUnpinnedLabCasterEndsTheRunWithTheReasonAndTheFingerprint) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.made()) << certificates.problem();
    TlsCaster caster(certificates.serverConfiguration(QStringLiteral("self-signed")));
    QTemporaryDir folder;
    SatprobeProcess record(
        {QStringLiteral("record"), tlsTarget(caster.port()), QStringLiteral("--out"),
         folder.filePath(QStringLiteral("x.rtcm3")), QStringLiteral("--duration"), QStringLiteral("30")},
        withPassword());
    // The caster plays its part of the handshake while the run goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !record.running(); }, 60000));
    // The run has already ended, so this only collects its status and output.
    const SatprobeRun run = record.finish();
    EXPECT_TRUE(refusedWithOneLine(run));
    // The Russian words say that the certificate is not confirmed; the colon shows that a reason
    // follows.
    EXPECT_NE(run.err.find("сертификат не подтверждён: "), std::string::npos) << run.err;
    // This is the same fingerprint text that --tls-pin accepts in the test above, so a user can
    // copy it from the message into the option.
    EXPECT_NE(run.err.find("SHA256 " + certificates.fingerprint(QStringLiteral("self-signed"))), std::string::npos)
        << run.err;
    // No request arrived, and so no credentials were sent to a caster whose certificate was not
    // accepted.
    EXPECT_TRUE(caster.receivedNothing());
}

TEST(SatprobeTls, TlsOptionsAreCheckedBeforeAnyConnection) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{QStringLiteral("user@127.0.0.1/MNT"), QStringLiteral("--tls-pin"), QString(64, QChar('a'))},
         "--tls-pin needs --tls"},
        {{QStringLiteral("user@127.0.0.1/MNT"), QStringLiteral("--tls"), QStringLiteral("--tls-pin"),
          QStringLiteral("AB:CD")},
         "certificate fingerprint is not 64 hexadecimal digits"},
        {{QStringLiteral("ntrips://user@127.0.0.1/MNT"), QStringLiteral("--tls-pin"), QString(64, QChar('g'))},
         "certificate fingerprint is not 64 hexadecimal digits"},
        {{QStringLiteral("ntrips://")}, "CASTER is empty after ntrips://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const SatprobeRun run = runSatprobe(QStringList{QStringLiteral("record")} + c.arguments, withPassword());
        EXPECT_TRUE(refusedWithOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// `satprobe record` and `satprobe monitor CASTER` against casters on loopback: the project's
// scripted caster, which lets the test see each request and send exactly what a caster would,
// and RTKLIB's str2str as a real NTRIP caster. A recording holds every stream byte once, without
// the caster's status line, across a connection the caster drops; the monitor's JSON lines are
// what gpsdecode finds in the same stream; a caster that refuses or cannot be reached ends the
// run with exit status 2 and one line.
#include "cli/GpsdecodeJson.h"
#include "cli/IsolatedHome.h"
#include "cli/Satprobe.h"
#include "platform/CasterSettingsValues.h"
#include "platform/SettingsStore.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"
#include "support/Str2strCaster.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr const char* kRecordedStream = "rtcm3_msm7_GMSD7_first190k.rtcm3";

QByteArray streamBytes(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray recordedBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

// Waits until connection `index` of `caster` has sent its whole request.
bool requestArrives(const ScriptedCaster& caster, int index) {
    return QTest::qWaitFor(
        [&] { return caster.connectionCount() > index && caster.received(index).endsWith("\r\n\r\n"); }, 30000);
}

// Sends `bytes` in pieces, letting the event loop carry each onto the wire.
void sendInPieces(ScriptedCaster& caster, const QByteArray& bytes, qsizetype piece = 4096) {
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        caster.send(bytes.mid(at, piece));
        QTest::qWait(1);
    }
}

QString target(quint16 port, const char* mount = "MNT") {
    return QStringLiteral("user:pass@127.0.0.1:%1/%2").arg(port).arg(QLatin1String(mount));
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(SatprobeRecord, KeepsEveryStreamByteOnceAcrossADroppedConnection) {
    REQUIRE_SHARED_DATA(path, kRecordedStream);
    const QByteArray stream = streamBytes(path);
    const qsizetype half = stream.size() / 2;
    ScriptedCaster caster;
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("stream.rtcm3"));
    SatprobeProcess record({QStringLiteral("record"), target(caster.port()), QStringLiteral("--out"), out});

    ASSERT_TRUE(requestArrives(caster, 0));
    EXPECT_TRUE(caster.received(0).startsWith("GET /MNT HTTP/1.1\r\n"));
    EXPECT_TRUE(caster.received(0).contains("Authorization: Basic dXNlcjpwYXNz\r\n"));
    caster.send("ICY 200 OK\r\n");
    sendInPieces(caster, stream.left(half));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(out) == half; }, 30000)) << fileSize(out);

    // The caster drops the connection: the watchdog connects again with the same request.
    caster.closeLatest();
    ASSERT_TRUE(requestArrives(caster, 1));
    EXPECT_EQ(caster.received(1), caster.received(0));
    caster.send("ICY 200 OK\r\n");
    sendInPieces(caster, stream.mid(half));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(out) == stream.size(); }, 30000)) << fileSize(out);

    const SatprobeRun run = record.stop();
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(recordedBytes(out) == stream);
    const std::string summary = (out + ": " + QString::number(stream.size()) +
                                 " bytes from user@127.0.0.1:" + QString::number(caster.port()) + "/MNT in ")
                                    .toStdString();
    EXPECT_TRUE(run.out.starts_with(summary)) << run.out;
    EXPECT_EQ(QFile::permissions(out) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
}

TEST(SatprobeMonitor, JsonFromACasterIsWhatGpsdecodeFindsInTheStream) {
    REQUIRE_SHARED_DATA(path, kRecordedStream);
    if (QStandardPaths::findExecutable(QStringLiteral("gpsdecode")).isEmpty())
        GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
    const std::string theirs = gpsdecodeLines(path);

    ScriptedCaster caster;
    SatprobeProcess monitor({QStringLiteral("monitor"), target(caster.port()), QStringLiteral("--json")});
    ASSERT_TRUE(requestArrives(caster, 0));
    caster.send("ICY 200 OK\r\n");
    sendInPieces(caster, streamBytes(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineCount(monitor.out()) >= lineCount(theirs); }, 60000))
        << lineCount(monitor.out()) << " of " << lineCount(theirs);
    const SatprobeRun run = monitor.stop();
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_TRUE(jsonMatchesGpsdecode(run.out, theirs));
}

TEST(SatprobeRecord, ThroughStr2strHoldsTheStreamAsServed) {
    REQUIRE_SHARED_DATA(path, kRecordedStream);
    Str2strCaster caster;
    if (!caster.start()) GTEST_SKIP() << caster.problem;
    const QByteArray stream = streamBytes(path);
    // The stream's first frame, served until the recording shows that the caster serves us.
    const qsizetype frameLength =
        3 + ((static_cast<quint8>(stream[1]) & 0x03) << 8 | static_cast<quint8>(stream[2])) + 3;
    const QByteArray first = stream.left(frameLength);
    const QByteArray rest = stream.mid(frameLength, 40000);
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("stream.rtcm3"));
    SatprobeProcess record({QStringLiteral("record"), target(caster.port), QStringLiteral("--out"), out});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            caster.serve(first);
            return fileSize(out) > 0;
        },
        30000));
    // At a pace str2str's buffers keep up with (it drops what overflows them).
    for (qsizetype at = 0; at < rest.size(); at += 1024) {
        caster.serve(rest.mid(at, 1024));
        QTest::qWait(20);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordedBytes(out).endsWith(rest); }, 30000)) << fileSize(out);
    const SatprobeRun run = record.stop();
    EXPECT_EQ(run.exitCode, 0) << run.err;

    // The first frame as often as it was served while the caster took us on, then the rest.
    const QByteArray recorded = recordedBytes(out);
    const qsizetype lead = recorded.size() - rest.size();
    ASSERT_GT(lead, 0);
    ASSERT_EQ(lead % frameLength, 0);
    for (qsizetype at = 0; at < lead; at += frameLength) EXPECT_TRUE(recorded.mid(at, frameLength) == first) << at;
}

// What a caster answers, or that nothing answers: the run ends with status 2 and one line that
// says why, never with the password.
TEST(SatprobeRecord, ACasterThatRefusesOrCannotBeReachedEndsTheRunWithOneLine) {
    Str2strCaster caster;
    if (!caster.start()) GTEST_SKIP() << caster.problem;
    const quint16 closed = freeLoopbackPort();
    // The passwords come from SATPROBE_PASSWORD, so the one line is the reason, not a warning.
    const struct {
        QString target;
        const char* password;
        const char* says;
    } cases[] = {
        {QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster.port), "wrong", "Caster refused the request: HTTP/1.0 401"},
        {QStringLiteral("user@127.0.0.1:%1/NOPE").arg(caster.port), "pass",
         "the caster has no mountpoint NOPE: it sent its sourcetable"},
        {QStringLiteral("user@127.0.0.1:%1/MNT").arg(closed), "pass", "Can't connect to server"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SATPROBE_PASSWORD"), QString::fromLatin1(c.password));
        const SatprobeRun run = runSatprobe(
            {QStringLiteral("record"), c.target, QStringLiteral("--out"), folder.filePath(QStringLiteral("x.rtcm3")),
             QStringLiteral("--duration"), QStringLiteral("30")},
            environment);
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_TRUE(refusedWithOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("wrong"), std::string::npos);
        EXPECT_EQ(run.err.find("pass@"), std::string::npos);
    }
}

// Input that cannot make a connection is refused before any is tried.
TEST(SatprobeRecord, BadConnectionOptionsAreRefusedWithOneLine) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{QStringLiteral("127.0.0.1:2101")}, "CASTER has no mountpoint"},
        {{}, "needs one CASTER"},
        {{QStringLiteral("127.0.0.1/MNT"), QStringLiteral("--gga"), QStringLiteral("91,0,0")}, "GGA latitude"},
        {{QStringLiteral("127.0.0.1/MNT"), QStringLiteral("--gga"), QStringLiteral("50,10")}, "--gga needs LAT,LON,H"},
        {{QStringLiteral("127.0.0.1/MNT"), QStringLiteral("--gga-period"), QStringLiteral("5")}, "--gga-period needs"},
        {{QStringLiteral("127.0.0.1/MNT"), QStringLiteral("--proxy"), QStringLiteral("proxy_example:8080")},
         "proxy address"},
        {{QStringLiteral("127.0.0.1/MNT"), QStringLiteral("--duration"), QStringLiteral("soon")}, "--duration"},
        {{QStringLiteral("u:") + QStringLiteral("0123456789abcdef").repeated(16) + QStringLiteral("@127.0.0.1/MNT")},
         "password is longer than 255 bytes"},
    };
    for (const auto& c : cases) {
        const SatprobeRun run = runSatprobe(QStringList{QStringLiteral("record")} + c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_TRUE(refusedWithOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("0123456789abcdef"), std::string::npos);
    }
}

// A CASTER that names a user but no password takes the one the bench saved for that user on
// that caster, and no other; SATPROBE_PASSWORD comes before it. With neither, and no terminal
// to ask on, the run is refused before any connection.
TEST(SatprobeRecord, TakesThePasswordTheBenchSavedForTheSameCaster) {
    IsolatedHome home;
    ScriptedCaster caster;
    const QString config = home.file("config/OrvixSatProbe");
    ASSERT_TRUE(QDir().mkpath(config));
    CasterSettingsValues saved;
    for (const auto& [setting, text] : {std::pair{CasterSetting::Ip, std::string("127.  0.  0.  1")},
                                        std::pair{CasterSetting::Port, std::to_string(caster.port())},
                                        std::pair{CasterSetting::Login, std::string("user")},
                                        std::pair{CasterSetting::Password, std::string("saved")},
                                        std::pair{CasterSetting::Mountpoint, std::string("MNT")}})
        saved.setText(setting, text);
    ASSERT_TRUE(SettingsStore(config + QStringLiteral("/settings.ini"),
                              (config + QStringLiteral("/password.key")).toStdString())
                    .SaveCasterSettings(saved));
    ASSERT_FALSE(recordedBytes(config + QStringLiteral("/settings.ini")).contains("saved"));

    const struct {
        const char* user;
        const char* environmentPassword;
        QByteArray authorization;
    } cases[] = {
        {"user", nullptr, "Authorization: Basic " + QByteArray("user:saved").toBase64() + "\r\n"},
        {"user", "fromenv", "Authorization: Basic " + QByteArray("user:fromenv").toBase64() + "\r\n"},
        {"other", "fromenv", "Authorization: Basic " + QByteArray("other:fromenv").toBase64() + "\r\n"},
    };
    int connection = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.environmentPassword ? " with SATPROBE_PASSWORD" : ""));
        QProcessEnvironment environment = home.environment();
        environment.remove(QStringLiteral("SATPROBE_PASSWORD"));
        if (c.environmentPassword) environment.insert(QStringLiteral("SATPROBE_PASSWORD"), c.environmentPassword);
        QTemporaryDir folder;
        SatprobeProcess record(
            {QStringLiteral("record"), QStringLiteral("%1@127.0.0.1:%2/MNT").arg(c.user).arg(caster.port()),
             QStringLiteral("--out"), folder.filePath(QStringLiteral("x.rtcm3"))},
            environment);
        ASSERT_TRUE(requestArrives(caster, connection));
        EXPECT_TRUE(caster.received(connection).contains(c.authorization)) << caster.received(connection).toStdString();
        caster.send("ICY 200 OK\r\n\xD3");
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileSize(folder.filePath(QStringLiteral("x.rtcm3"))) > 0; }, 30000));
        EXPECT_EQ(record.stop().exitCode, 0);
        ++connection;
    }

    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("SATPROBE_PASSWORD"));
    QTemporaryDir folder;
    const SatprobeRun run =
        runSatprobe({QStringLiteral("record"), QStringLiteral("other@127.0.0.1:%1/MNT").arg(caster.port()),
                     QStringLiteral("--out"), folder.filePath(QStringLiteral("x.rtcm3"))},
                    environment);
    EXPECT_TRUE(refusedWithOneLine(run));
    EXPECT_NE(run.err.find("needs a password and there is no terminal to ask for it: give it in SATPROBE_PASSWORD"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(caster.connectionCount(), connection);
}

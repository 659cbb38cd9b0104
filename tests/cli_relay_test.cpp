// `satprobe relay` between a caster on loopback and a receiver on a pseudo-terminal: every stream
// byte reaches the receiver once and in order, plain or (--binr) as the bodies of checked BINR
// frames, across a connection the caster drops, and a run interrupted while bytes are still on
// their way sends them before it ends. A port that does not exist, or a receiver that goes away,
// ends the run with status 2 and one line.
#include "cli/Satprobe.h"
#include "support/CheckedFrames.h"
#include "support/PtyCollector.h"
#include "support/PtyPair.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::size_t kStreamBytes = 30000;

// The first bytes of a recorded RTCM 3 stream, as a caster would serve them.
std::vector<std::uint8_t> streamStart() {
    std::vector<std::uint8_t> bytes = readFileBytes(sharedDataFile("rtcm3_msm7_GMSD7_first190k.rtcm3"));
    bytes.resize(std::min(bytes.size(), kStreamBytes));
    return bytes;
}

QByteArray asBytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The caster's request has come in whole on connection 0, and the stream follows its status line.
void serveOnceAsked(ScriptedCaster& caster, const std::vector<std::uint8_t>& stream) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() > 0 && caster.received(0).endsWith("\r\n\r\n"); },
                                30000));
    caster.send("ICY 200 OK\r\n");
    const QByteArray bytes = asBytes(stream);
    for (qsizetype at = 0; at < bytes.size(); at += 2048) {
        caster.send(bytes.mid(at, 2048));
        QTest::qWait(1);
    }
}

QStringList relayArguments(const ScriptedCaster& caster, const PtyPair& pty) {
    return {QStringLiteral("relay"), QStringLiteral("user:pass@127.0.0.1:%1/MNT").arg(caster.port()),
            QStringLiteral("--port"), QString::fromStdString(pty.path())};
}

}  // namespace

TEST(SatprobeRelay, EveryStreamByteReachesTheReceiverOnceAndInOrder) {
    const std::vector<std::uint8_t> stream = streamStart();
    ASSERT_EQ(stream.size(), kStreamBytes);
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PtyCollector receiver(pty.master());
    ScriptedCaster caster;
    SatprobeProcess relay(relayArguments(caster, pty));
    serveOnceAsked(caster, stream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.size() >= stream.size(); }, 30000)) << receiver.size();
    const SatprobeRun run = relay.stop();
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(receiver.bytes() == stream);
    EXPECT_NE(run.out.find("Relayed 30000 of 30000 bytes"), std::string::npos) << run.out;
}

TEST(SatprobeRelay, WithBinrEachBlockIsTheBodyOfACheckedFrame) {
    const std::vector<std::uint8_t> stream = streamStart();
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PtyCollector receiver(pty.master());
    ScriptedCaster caster;
    SatprobeProcess relay(relayArguments(caster, pty) << QStringLiteral("--binr"));
    serveOnceAsked(caster, stream);
    std::vector<std::uint8_t> bodies;
    std::vector<CheckedFrame> frames;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto split = splitCheckedFrames(receiver.bytes());
            if (!split) return false;
            frames = std::move(*split);
            bodies.clear();
            for (const CheckedFrame& frame : frames) bodies.insert(bodies.end(), frame.body.begin(), frame.body.end());
            return bodies.size() >= stream.size();
        },
        30000));
    EXPECT_TRUE(bodies == stream);
    for (const CheckedFrame& frame : frames) {
        EXPECT_EQ(frame.id, 0x01);
        EXPECT_LE(frame.body.size(), 256u);
    }
    EXPECT_EQ(relay.stop().exitCode, 0);
}

// Interrupted while the stream comes: what the once-a-second tick has not sent yet is sent before
// the run ends, so the receiver gets every byte the relay received.
TEST(SatprobeRelay, AnInterruptedRunSendsWhatItReceivedBeforeItEnds) {
    const std::vector<std::uint8_t> stream = streamStart();
    const std::vector<std::uint8_t> firstHalf(stream.begin(), stream.begin() + kStreamBytes / 2);
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PtyCollector receiver(pty.master());
    ScriptedCaster caster;
    SatprobeProcess relay(relayArguments(caster, pty));
    serveOnceAsked(caster, firstHalf);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.size() >= firstHalf.size(); }, 30000));
    caster.send(asBytes(stream).mid(static_cast<qsizetype>(firstHalf.size())));
    const SatprobeRun run = relay.stop();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t ofAt = run.out.find(" of ");
    ASSERT_NE(ofAt, std::string::npos) << run.out;
    const std::size_t received = std::stoul(run.out.substr(ofAt + 4));
    ASSERT_GE(received, firstHalf.size());
    EXPECT_EQ(run.out.rfind("Relayed " + std::to_string(received) + " of ", 0), 0u) << run.out;
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.size() >= received; }, 10000));
    const std::vector<std::uint8_t> got = receiver.bytes();
    ASSERT_EQ(got.size(), received);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), stream.begin()));
}

// The caster drops the connection halfway: the run connects again, the stream goes on behind the
// first half, the receiver gets every byte once and the summary counts both connections.
TEST(SatprobeRelay, TheStreamGoesOnAcrossADroppedConnection) {
    const std::vector<std::uint8_t> stream = streamStart();
    const std::size_t half = kStreamBytes / 2;
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PtyCollector receiver(pty.master());
    ScriptedCaster caster;
    SatprobeProcess relay(relayArguments(caster, pty));
    serveOnceAsked(caster, std::vector<std::uint8_t>(stream.begin(), stream.begin() + half));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.size() >= half; }, 30000)) << receiver.size();

    caster.closeLatest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() > 1 && caster.received(1).endsWith("\r\n\r\n"); },
                                60000));
    caster.send("ICY 200 OK\r\n");
    caster.send(asBytes(stream).mid(static_cast<qsizetype>(half)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.size() >= stream.size(); }, 30000)) << receiver.size();
    const SatprobeRun run = relay.stop();
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    QTest::qWait(200);
    EXPECT_TRUE(receiver.bytes() == stream) << receiver.size() << " bytes on the line";
    EXPECT_NE(run.out.find("Relayed 30000 of 30000 bytes"), std::string::npos) << run.out;
}

// The receiver goes away while the stream is relayed: the run ends by itself with status 2 and the
// one line that says why.
TEST(SatprobeRelay, AReceiverThatGoesAwayEndsTheRunWithItsReason) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ScriptedCaster caster;
    // The password from the environment: the run's one line is then the loss.
    SatprobeProcess relay({QStringLiteral("relay"), QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster.port()),
                           QStringLiteral("--port"), QString::fromStdString(pty.path())},
                          environmentWithPassword());
    serveOnceAsked(caster, streamStart());
    pty.CloseMaster();
    const SatprobeRun run = relay.finish();
    EXPECT_TRUE(refusedWithOneLine(run));
    EXPECT_EQ(run.err, "satprobe relay: Receiver port lost: the device hung up\n");
}

TEST(SatprobeRelay, APortThatDoesNotExistEndsTheRunWithOneLine) {
    ScriptedCaster caster;
    const SatprobeRun run = runSatprobe({QStringLiteral("relay"), QStringLiteral("127.0.0.1:%1/MNT").arg(caster.port()),
                                         QStringLiteral("--port"), QStringLiteral("/dev/no-such-receiver")});
    EXPECT_TRUE(refusedWithOneLine(run));
    EXPECT_NE(run.err.find("/dev/no-such-receiver"), std::string::npos) << run.err;
    // The port is looked at before the caster is asked.
    EXPECT_EQ(caster.connectionCount(), 0);
}

// The correction relay against a real pseudo-terminal: the receiver's port under test opens the
// slave side, the test reads what reaches the "receiver" on the master side. Capture files are
// written the way reception writes them, into a folder of the test's own.
#include "stream/CaptureFiles.h"
#include "platform/StreamMode.h"
#include "receiver/CorrectionRelay.h"
#include "receiver/ReceiverPort.h"
#include "receiver/RelayCapture.h"
#include "support/CheckedFrames.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/PtyCollector.h"
#include "support/PtyPair.h"
#include "support/RecordingLog.h"
#include "support/RecordingPortView.h"
#include "support/RecordingRelayView.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Random bytes without DLE, so that a wrapped block's frame length is known.
Bytes bytesWithoutDle(std::size_t count, unsigned seed) {
    Bytes bytes = randomBytes(count, seed);
    for (auto& b : bytes)
        if (b == 0x10) b = 0x11;
    return bytes;
}

struct ModeRoute {
    StreamMode mode;
    RelayedStream stream;
    CaptureFile CaptureFiles::*file;
    const char* name;
};

const ModeRoute kRoutes[] = {
    {StreamMode::DIFF, RelayedStream::Diff, &CaptureFiles::diff, "DIFF"},
    {StreamMode::RTK, RelayedStream::Rtk, &CaptureFiles::rtk, "RTK"},
    {StreamMode::BINR, RelayedStream::Binr, &CaptureFiles::binr, "BINR"},
};

class RelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << "no pseudo-terminal available";
        ASSERT_TRUE(folder.isValid());
        portView.port = pty.path();
        port.OpenPort();
        ASSERT_TRUE(port.IsPortOpen()) << (prompt.messages.empty() ? "" : prompt.messages.back());
        relay.ResetAfterConnect();
        relayView.bars.clear();
        Select(StreamMode::RTK);
    }

    void Select(StreamMode mode) { relayView.mode = mode; }

    // Appends to a stream's capture file as reception does.
    void Capture(const ModeRoute& route, const Bytes& bytes) {
        ASSERT_TRUE(captures.AppendCapture(captures.*(route.file), bytes.data(), static_cast<int>(bytes.size())));
    }

    // One tick; the sizes of its writes.
    std::vector<int> Tick() {
        writes.clear();
        relay.relayNewBytes();
        return writes;
    }

    PtyPair pty;
    QTemporaryDir folder;
    RecordingLog log;
    RecordingPrompt prompt;
    RecordingPortView portView;
    ReceiverPort port{portView, log, prompt, [] { return std::vector<std::string>{}; }};
    CaptureFiles captures{folder.path().toStdString()};
    std::vector<int> writes;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingRelayView relayView;
    CorrectionRelay relay{relayView, log, scheduler, captures, [this](const std::uint8_t* bytes, int count) {
                              writes.push_back(count);
                              return port.WritePort(bytes, count);
                          }};
};

// What a tick sends of the bytes appended since the last one, for each mode.
struct NewBytesCase {
    std::size_t count;
    std::vector<int> writes;
    std::vector<int> bar;  // every position the bar is set to in the tick
};

const NewBytesCase kNewBytesCases[] = {
    {600, {256, 256, 88}, {0, 10, 20, 30, 100}},
    {512, {256, 256}, {0, 10, 20, 30, 100}},  // the last read finds nothing, the bar still steps
    {0, {}, {0, 10, 100}},
    {2900,
     {256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 84},
     {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100, 100}},
};

TEST_F(RelayTest, NewBytesGoOutInBlocksOf256AndAdvanceTheCounter) {
    unsigned seed = 1;
    for (const ModeRoute& route : kRoutes) {
        for (const NewBytesCase& c : kNewBytesCases) {
            SCOPED_TRACE(std::string(route.name) + " " + std::to_string(c.count));
            Select(route.mode);
            // Bytes already relayed earlier stay behind.
            const Bytes earlier = randomBytes(100, ++seed);
            Capture(route, earlier);
            Tick();
            ASSERT_EQ(pty.Received(), earlier);
            const std::string before = relayView.sentText(route.stream);

            const Bytes fresh = randomBytes(c.count, ++seed);
            Capture(route, fresh);
            relayView.bars.clear();
            EXPECT_EQ(Tick(), c.writes);
            EXPECT_EQ(pty.Received(), fresh);
            EXPECT_EQ(relayView.sentText(route.stream), std::to_string(std::stoul(before) + c.count));
            EXPECT_EQ(relayView.bars[route.stream], c.bar);
            EXPECT_EQ(relayView.maximum[route.stream], 100);
        }
    }
    EXPECT_TRUE(log.lines().size() == 1) << "only the port's open line is logged";
}

TEST_F(RelayTest, TickSendsTheFileOfTheModeSelectedAtTheTick) {
    const Bytes diff = randomBytes(300, 7);
    const Bytes binr = randomBytes(50, 8);
    Capture(kRoutes[0], diff);
    Capture(kRoutes[2], binr);
    // Started from the DIFF page, ticking after a switch to BINR.
    Select(StreamMode::DIFF);
    relay.toggleRelay(RelayedStream::Diff);
    Select(StreamMode::BINR);
    Tick();
    EXPECT_EQ(pty.Received(), binr);
    EXPECT_EQ(relayView.sentText(RelayedStream::Binr), "50");
    EXPECT_EQ(relayView.sentText(RelayedStream::Diff), "0");

    // Back in DIFF, the DIFF file goes out from its own start, nothing skipped.
    Select(StreamMode::DIFF);
    Tick();
    EXPECT_EQ(pty.Received(), diff);
    EXPECT_EQ(relayView.sentText(RelayedStream::Diff), "300");
    EXPECT_EQ(relay.position(), 300u);
}

TEST_F(RelayTest, AssistedModeAndMissingFileSendNothing) {
    Capture(kRoutes[1], randomBytes(100, 3));
    Select(StreamMode::Assisted);
    EXPECT_TRUE(Tick().empty());
    Select(StreamMode::DIFF);  // nothing captured for DIFF yet
    EXPECT_TRUE(Tick().empty());
    EXPECT_TRUE(pty.Received().empty());
    EXPECT_TRUE(relayView.bars.empty());
    EXPECT_EQ(relayView.sentText(RelayedStream::Diff), "0");
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "0");
}

TEST_F(RelayTest, WrappedBlockWithoutDleIsOne265ByteFrame) {
    const Bytes block = bytesWithoutDle(256, 11);
    Capture(kRoutes[1], block);
    relayView.wrapsRtk = true;
    EXPECT_EQ(Tick(), (std::vector<int>{265}));
    const Bytes wire = pty.Received();
    ASSERT_EQ(wire.size(), 265u);
    const auto frames = splitCheckedFrames(wire);
    ASSERT_TRUE(frames.has_value());
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_EQ(frames->front().id, 0x01);
    EXPECT_EQ(frames->front().body, block);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "256");
}

TEST_F(RelayTest, WrappingAppliesOnlyInRtkMode) {
    const Bytes block = bytesWithoutDle(100, 12);
    Capture(kRoutes[0], block);
    Select(StreamMode::DIFF);
    relayView.wrapsRtk = true;
    Tick();
    EXPECT_EQ(pty.Received(), block);
}

TEST_F(RelayTest, BlockTooLongForOneFrameGoesAsTwoFrames) {
    // 256 DLE bytes escape to 512, more than a frame of 512 bytes can carry.
    Bytes block(256, 0x10);
    block[0] = 0x42;
    Capture(kRoutes[1], block);
    relayView.wrapsRtk = true;
    Tick();
    const auto frames = splitCheckedFrames(pty.Received());
    ASSERT_TRUE(frames.has_value());
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ(frames->at(0).body.size(), 128u);
    EXPECT_EQ(joinedBodies(*frames), block);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "256");
}

TEST_F(RelayTest, ToggledWrappingTakesEffectAtTheNextTick) {
    const Bytes first = bytesWithoutDle(300, 13);
    const Bytes second = randomBytes(200, 14);
    const Bytes third = randomBytes(40, 15);
    Capture(kRoutes[1], first);
    relayView.wrapsRtk = true;
    Tick();
    const auto frames = splitCheckedFrames(pty.Received());
    ASSERT_TRUE(frames.has_value());
    EXPECT_EQ(frames->size(), 2u);
    EXPECT_EQ(joinedBodies(*frames), first);

    relayView.wrapsRtk = false;
    Capture(kRoutes[1], second);
    Tick();
    EXPECT_EQ(pty.Received(), second);

    relayView.wrapsRtk = true;
    Capture(kRoutes[1], third);
    Tick();
    const auto last = splitCheckedFrames(pty.Received());
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(joinedBodies(*last), third);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "540");
}

TEST_F(RelayTest, ButtonsToggleTheTimerAndOnlyTheirOwnCaption) {
    for (const ModeRoute& route : kRoutes) {
        SCOPED_TRACE(route.name);
        auto press = [&] { relay.toggleRelay(route.stream); };
        press();
        EXPECT_TRUE(scheduler.isActive("TransferTimer"));
        EXPECT_TRUE(relayView.running[route.stream]);
        for (const ModeRoute& other : kRoutes)
            if (other.stream != route.stream) {
                EXPECT_FALSE(relayView.running[other.stream]);
            }
        press();
        EXPECT_FALSE(scheduler.isActive("TransferTimer"));
        EXPECT_FALSE(relayView.running[route.stream]);
    }
    // Stopped from outside (the mode switch), the caption stays; the next press only restores it.
    relay.toggleRelay(RelayedStream::Rtk);
    relay.Stop();
    EXPECT_FALSE(scheduler.isActive("TransferTimer"));
    EXPECT_TRUE(relayView.running[RelayedStream::Rtk]);
    relay.toggleRelay(RelayedStream::Rtk);
    EXPECT_FALSE(scheduler.isActive("TransferTimer"));
    EXPECT_FALSE(relayView.running[RelayedStream::Rtk]);
    // The port's close stops it and leaves every button offering the transfer: a press starts.
    relay.toggleRelay(RelayedStream::Binr);
    relay.StopAtPortClose();
    EXPECT_FALSE(scheduler.isActive("TransferTimer"));
    relay.toggleRelay(RelayedStream::Binr);
    EXPECT_TRUE(scheduler.isActive("TransferTimer"));
    EXPECT_TRUE(relayView.running[RelayedStream::Binr]);
}

TEST_F(RelayTest, WhileOnTheRelayTicksOnceASecondAndRunsWhatFollowsEachTick) {
    using namespace std::chrono_literals;
    int afterTicks = 0;
    relay.afterEachTick([&] {
        ++afterTicks;
        EXPECT_EQ(relay.position(), 120u) << "the tick's bytes went out before";
    });
    const Bytes captured = randomBytes(120, 20);
    Capture(kRoutes[1], captured);
    relay.toggleRelay(RelayedStream::Rtk);
    scheduler.advance(999ms);
    EXPECT_EQ(afterTicks, 0);
    EXPECT_EQ(relay.position(), 0u);
    scheduler.advance(1ms);
    EXPECT_EQ(afterTicks, 1);
    EXPECT_EQ(pty.Received(), captured);
    scheduler.advance(2000ms);
    EXPECT_EQ(afterTicks, 3);
    relay.toggleRelay(RelayedStream::Rtk);
    scheduler.advance(5000ms);
    EXPECT_EQ(afterTicks, 3);
}

TEST_F(RelayTest, RestartResumesWhereTheRelayStopped) {
    const Bytes first = randomBytes(400, 21);
    const Bytes later = randomBytes(333, 22);
    Capture(kRoutes[1], first);
    relay.toggleRelay(RelayedStream::Rtk);
    Tick();
    relay.toggleRelay(RelayedStream::Rtk);
    EXPECT_EQ(pty.Received(), first);
    Capture(kRoutes[1], later);
    relay.toggleRelay(RelayedStream::Rtk);
    Tick();
    EXPECT_EQ(pty.Received(), later);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "733");
}

TEST_F(RelayTest, ResetAfterConnectStartsTheCountersAndBarsAgain) {
    Capture(kRoutes[1], randomBytes(300, 23));
    Tick();
    ASSERT_EQ(pty.Received().size(), 300u);
    // The other streams have sent some of their files too.
    Capture(kRoutes[0], randomBytes(12, 26));
    Select(StreamMode::DIFF);
    Tick();
    Capture(kRoutes[2], randomBytes(34, 27));
    Select(StreamMode::BINR);
    Tick();
    ASSERT_EQ(pty.Received().size(), 46u);
    relay.ResetAfterConnect();
    EXPECT_EQ(relay.position(), 0u);
    for (const ModeRoute& route : kRoutes) {
        EXPECT_EQ(relayView.sentText(route.stream), "0");
        EXPECT_EQ(relayView.position(route.stream), 0);
    }
    // Every file goes out again from its start.
    for (const ModeRoute& route : kRoutes) {
        Select(route.mode);
        Tick();
    }
    EXPECT_EQ(pty.Received().size(), 346u);
}

// The window only shows what the relay keeps: a counter or a button caption changed behind its
// back moves neither the position a stream resumes from nor what a press does.
TEST_F(RelayTest, PositionsAndButtonsAreTheRelaysOwnNotTheWindows) {
    const Bytes first = randomBytes(100, 28);
    const Bytes later = randomBytes(50, 29);
    Capture(kRoutes[1], first);
    Tick();
    ASSERT_EQ(pty.Received(), first);
    relayView.sent[RelayedStream::Rtk] = 5;
    Capture(kRoutes[1], later);
    Tick();
    EXPECT_EQ(pty.Received(), later);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "150");

    relayView.running[RelayedStream::Rtk] = true;
    relay.toggleRelay(RelayedStream::Rtk);
    EXPECT_TRUE(scheduler.isActive("TransferTimer")) << "a press on a stopped stream starts it";
    EXPECT_TRUE(relayView.running[RelayedStream::Rtk]);
    relayView.running[RelayedStream::Rtk] = false;
    relay.toggleRelay(RelayedStream::Rtk);
    EXPECT_FALSE(scheduler.isActive("TransferTimer")) << "a press on a running stream stops it";
    EXPECT_FALSE(relayView.running[RelayedStream::Rtk]);
}

TEST_F(RelayTest, FailedWriteCountsNothingAndSaysSo) {
    Capture(kRoutes[1], randomBytes(600, 24));
    pty.CloseMaster();  // the receiver is gone: writes fail
    relayView.bars.clear();
    Tick();
    EXPECT_EQ(writes, std::vector<int>{256}) << "the tick stops at the first failed write";
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "0");
    EXPECT_EQ(relay.position(), 0u);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "Relay: write failed, 0 of 256 bytes sent");
    EXPECT_EQ(relayView.bars[RelayedStream::Rtk], std::vector<int>{0}) << "the bar does not claim a finished tick";
}

// A receiver that reads nothing until the port's queue is at its bound, the stream relayed raw
// and wrapped in checked frames: the tick that finds the queue full ends without waiting, later
// stalled ticks send nothing, and once the receiver reads again the line carries every block
// once, in order, and every frame whole.
class RelayStallTest : public RelayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RelayStallTest, ReceiverThatStopsReadingGetsEveryBlockOnceAndWhole) {
    const bool wrapped = GetParam();
    const Bytes stream = randomBytes(160 * 1024, 25);  // DLE bytes among them: frames vary in length
    Capture(kRoutes[1], stream);
    relayView.wrapsRtk = wrapped;
    Tick();
    const std::uint64_t afterStall = relay.position();
    EXPECT_GT(afterStall, 0u);
    EXPECT_LT(afterStall, stream.size());
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), std::to_string(afterStall));
    ASSERT_FALSE(log.lines().empty());
    const std::string& line = log.lines().back();
    EXPECT_EQ(line.rfind("Relay: write failed, 0 of ", 0), 0u) << line;
    // Further ticks while the receiver still stalls send nothing and add nothing to the log.
    const std::size_t lines = log.lines().size();
    Tick();
    EXPECT_EQ(relay.position(), afterStall);
    EXPECT_EQ(log.lines().size(), lines);

    // The receiver reads again: the ticks that follow send the rest.
    PtyCollector receiver(pty.master());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Tick();
            return relay.position() == stream.size();
        },
        20000));
    // What the line carries, as bytes or as the joined bodies of its frames; nothing while the
    // line holds anything but whole checked frames.
    const auto carried = [&]() -> std::optional<Bytes> {
        if (!wrapped) return receiver.bytes();
        const auto frames = splitCheckedFrames(receiver.bytes());
        if (!frames) return std::nullopt;
        return joinedBodies(*frames);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return carried().value_or(Bytes{}).size() >= stream.size(); }, 10000))
        << receiver.size() << " bytes on the line";
    QTest::qWait(100);
    const std::optional<Bytes> got = carried();
    ASSERT_TRUE(got.has_value()) << "a frame on the line is cut";
    EXPECT_TRUE(*got == stream) << got->size() << " bytes carried of " << stream.size();
}

INSTANTIATE_TEST_SUITE_P(RawAndWrapped, RelayStallTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wrapped" : "Raw"; });

// The relay's position is a 64-bit count: a capture file (sparse here) that passes 4 GiB goes on
// being relayed from the right place, and the counter shows the whole count.
TEST_F(RelayTest, PositionGoesOnPastFourGibibytes) {
    constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
    Capture(kRoutes[1], randomBytes(10, 30));
    std::error_code error;
    std::filesystem::resize_file(captures.pathOf(captures.rtk), kFourGiB - 100, error);
    ASSERT_FALSE(error) << error.message();
    // As if the relay had sent everything up to 100 bytes before 4 GiB.
    relay.resumeAt(RelayedStream::Rtk, kFourGiB - 100);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), std::to_string(kFourGiB - 100));
    const Bytes across = randomBytes(300, 31);
    Capture(kRoutes[1], across);
    Tick();
    EXPECT_EQ(pty.Received(), across);
    EXPECT_EQ(relay.position(), kFourGiB + 200);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), std::to_string(kFourGiB + 200));

    const Bytes beyond = randomBytes(50, 32);
    Capture(kRoutes[1], beyond);
    Tick();
    EXPECT_EQ(pty.Received(), beyond);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), std::to_string(kFourGiB + 250));
}

// A relay's capture file as a run without a window keeps it, in a folder of the test's own, and
// everything the relay puts on the line.
class RelayCaptureTest : public RelayTest {
protected:
    static constexpr std::uint64_t kBound = 1000;

    std::uintmax_t fileSize() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(captures.pathOf(captures.rtk), error);
        return error ? std::uintmax_t{0} : size;
    }
    std::ptrdiff_t filesInFolder() const {
        const std::filesystem::directory_iterator entries(folder.path().toStdString());
        return std::distance(begin(entries), end(entries));
    }
    void TickAndCollect() {
        Tick();
        const Bytes got = pty.Received();
        line.insert(line.end(), got.begin(), got.end());
        capture.afterTick();
    }
    static Bytes joined(std::initializer_list<const Bytes*> parts) {
        Bytes bytes;
        for (const Bytes* part : parts) bytes.insert(bytes.end(), part->begin(), part->end());
        return bytes;
    }

    RelayCapture capture{captures, captures.rtk, relay, kBound};
    Bytes line;
};

// The file is started afresh only when it has reached its bound and all of it has been sent; the
// receiver gets every byte once across the change of file.
TEST_F(RelayCaptureTest, ASentFileAtItsBoundMakesWayForAFreshOne) {
    const Bytes first = randomBytes(600, 40);
    const Bytes second = randomBytes(600, 41);
    const Bytes third = randomBytes(300, 42);

    Capture(kRoutes[1], first);
    TickAndCollect();
    EXPECT_EQ(fileSize(), 600u) << "below the bound the file stays";
    Capture(kRoutes[1], second);
    capture.afterTick();
    EXPECT_EQ(fileSize(), 1200u) << "a file with unsent bytes stays";
    TickAndCollect();
    EXPECT_FALSE(std::filesystem::exists(captures.pathOf(captures.rtk))) << "sent and at the bound";
    EXPECT_EQ(relay.position(), 0u);
    EXPECT_EQ(relayView.sentText(RelayedStream::Rtk), "0");
    EXPECT_EQ(capture.relayed(), 1200u);

    Capture(kRoutes[1], third);
    EXPECT_EQ(fileSize(), 300u) << "the fresh file holds only what came after";
    EXPECT_EQ(filesInFolder(), 1);
    TickAndCollect();
    EXPECT_EQ(capture.relayed(), 1500u);
    EXPECT_TRUE(line == joined({&first, &second, &third})) << line.size() << " bytes on the line";
}

}  // namespace

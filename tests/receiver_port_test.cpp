// The receiver's serial port against a real pseudo-terminal pair: the test holds the master side
// (the "receiver") and the port under test opens the slave device by its path.
#include "binr/BinrFrameReader.h"
#include "receiver/ReceiverPort.h"
#include "receiver/SerialPortList.h"
#include "support/RecordingLog.h"
#include "support/RecordingPortView.h"
#include "support/PtyPair.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// GCC tells of AddressSanitizer by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_UNDER_ADDRESS_SANITIZER
#endif
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kNoPort = "Ошибка: Порт не выбран";
constexpr const char* kCannotGetState = "Ошибка: Невозможно получить состояние порта";
constexpr const char* kCannotSetState = "Ошибка: Невозможно установить состояние порта";

// Records, with each message box, how many log lines existed when it was shown.
class OrderedPrompt : public RecordingPrompt {
public:
    explicit OrderedPrompt(const RecordingLog& log) : log_(log) {}
    void message(std::string_view text) override {
        RecordingPrompt::message(text);
        logLinesAtMessage.push_back(log_.lines().size());
    }
    std::vector<std::size_t> logLinesAtMessage;

private:
    const RecordingLog& log_;
};

class ReceiverPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.ok()) << "no pseudo-terminal available"; }

    // Names the port as the operator's choice would.
    void Choose(const std::string& name) { view.port = name; }

    void OpenPty() {
        Choose(pty.path());
        port.OpenPort();
        ASSERT_TRUE(port.IsPortOpen()) << (prompt.messages.empty() ? "" : prompt.messages.back());
    }

    PtyPair pty;
    RecordingLog log;
    OrderedPrompt prompt{log};
    RecordingPortView view;
    ReceiverPort port{view, log, prompt, [] { return std::vector<std::string>{}; }};
};

TEST(SerialPortList, DevicePaths) {
    EXPECT_EQ(devicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(devicePath("/tmp/ttyV0"), "/tmp/ttyV0");
    EXPECT_EQ(devicePath(""), "/dev/");
}

TEST(SerialPortList, OperatorPathsFromTheEnvironment) {
    EXPECT_EQ(splitPortList("/dev/pts/3:/tmp/ttyV0::/dev/pts/3:"),
              (std::vector<std::string>{"/dev/pts/3", "/tmp/ttyV0"}));
    EXPECT_TRUE(splitPortList("").empty());

    setenv(kExtraSerialPortsVariable, "/tmp/simulator-a:/tmp/simulator-b", 1);
    const std::vector<std::string> names = systemSerialPorts();
    unsetenv(kExtraSerialPortsVariable);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "/tmp/simulator-a");
    EXPECT_EQ(names.back(), "/tmp/simulator-b");
}

TEST(ReceiverPortList, EnumerateFillsTheListInOrderAndSelectsTheFirst) {
    RecordingLog log;
    RecordingPrompt prompt;
    RecordingPortView view;
    ReceiverPort port(view, log, prompt, [] { return std::vector<std::string>{"ttyUSB1", "ttyACM0", "/tmp/ttyV0"}; });
    port.EnumeratePorts();
    EXPECT_EQ(view.listed, (std::vector<std::string>{"ttyUSB1", "ttyACM0", "/tmp/ttyV0"}));
    EXPECT_EQ(view.port, "ttyUSB1");

    RecordingPortView emptyView;
    ReceiverPort none(emptyView, log, prompt, [] { return std::vector<std::string>{}; });
    none.EnumeratePorts();
    EXPECT_TRUE(emptyView.listed.empty());
    EXPECT_EQ(emptyView.port, "");
}

TEST_F(ReceiverPortTest, OpenEnablesTheOpenOnlyButtonsAndLogsOnlyTheConnectLine) {
    Choose(pty.path());
    port.OpenPort();
    ASSERT_TRUE(port.IsPortOpen());
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{pty.path() + " connected"});
    EXPECT_TRUE(view.openActionsEnabled);
    EXPECT_FALSE(view.connectEnabled);
}

TEST_F(ReceiverPortTest, LineSettingsFromTheReceiverGroup) {
    struct Case {
        const char* baud;
        speed_t speed;
    };
    const Case cases[] = {{"115200", B115200}, {"9600", B9600}, {"4800", B4800}, {"230400", B230400}};
    for (const Case& c : cases) {
        view.baudRate = c.baud;
        OpenPty();
        termios line{};
        ASSERT_EQ(tcgetattr(pty.slave(), &line), 0);
        EXPECT_EQ(cfgetospeed(&line), c.speed) << c.baud;
        EXPECT_EQ(cfgetispeed(&line), c.speed) << c.baud;
        EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8)) << c.baud;
        EXPECT_EQ(line.c_cflag & PARENB, 0u);
        EXPECT_EQ(line.c_cflag & CSTOPB, 0u);
        EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u) << "binary frames must not lose 0x11/0x13";
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
        port.ClosePort();
    }
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ReceiverPortTest, AnyParityTextButNoneAsksForParity) {
    // A pseudo-terminal cannot hold a parity setting, so a request for odd parity fails visibly
    // there; that it fails shows that parity was asked for.
    for (const char* parity : {"Odd", "none", "", "NONE"}) {
        view.parity = parity;
        prompt.messages.clear();
        Choose(pty.path());
        port.OpenPort();
        EXPECT_FALSE(port.IsPortOpen()) << parity;
        EXPECT_EQ(prompt.messages, std::vector<std::string>{kCannotSetState}) << parity;
    }
    view.parity = "None";
    OpenPty();
}

TEST_F(ReceiverPortTest, OpenFailuresLogTheirReasonAndShowTheirMessage) {
    struct Case {
        std::string portName;
        std::vector<std::string> logLines;
        const char* message;
    };
    const Case cases[] = {
        {"/nonexistent/ttyV9",
         {"/nonexistent/ttyV9 connected", "Can't open /nonexistent/ttyV9: No such file or directory"},
         kNoPort},
        // Empty port list: no entry selected.
        {"", {"/dev/ connected", "Can't open /dev/: Is a directory"}, kNoPort},
        {"/dev/null", {"/dev/null connected", "Can't open /dev/null: Inappropriate ioctl for device"}, kCannotGetState},
    };
    for (const Case& c : cases) {
        log.clearLog();
        prompt.messages.clear();
        prompt.logLinesAtMessage.clear();
        Choose(c.portName);
        port.OpenPort();
        EXPECT_FALSE(port.IsPortOpen()) << c.portName;
        ASSERT_EQ(prompt.messages, std::vector<std::string>{c.message}) << c.portName;
        EXPECT_EQ(log.lines(), c.logLines);
        EXPECT_EQ(prompt.logLinesAtMessage, std::vector<std::size_t>{2}) << "the message follows the log lines";
        EXPECT_TRUE(view.connectEnabled);
        EXPECT_FALSE(view.openActionsEnabled);
    }
}

TEST_F(ReceiverPortTest, PortHeldByAnotherProgramIsNotSelected) {
    RecordingLog otherLog;
    RecordingPrompt otherPrompt;
    RecordingPortView otherView;
    ReceiverPort other(otherView, otherLog, otherPrompt, [] { return std::vector<std::string>{}; });
    otherView.port = pty.path();
    other.OpenPort();
    ASSERT_TRUE(other.IsPortOpen());

    Choose(pty.path());
    port.OpenPort();
    EXPECT_FALSE(port.IsPortOpen());
    EXPECT_EQ(prompt.messages, std::vector<std::string>{kNoPort});
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], pty.path() + " connected");
    const std::string reasonStart = "Can't open " + pty.path() + ": ";
    EXPECT_EQ(lines[1].rfind(reasonStart, 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), reasonStart.size()) << "a reason is given";
}

TEST_F(ReceiverPortTest, RejectedLineSettingsReleaseTheDevice) {
    for (const char* baud : {"", "fast", "0", "-9600", "9600x"}) {
        view.baudRate = baud;
        prompt.messages.clear();
        Choose(pty.path());
        port.OpenPort();
        EXPECT_FALSE(port.IsPortOpen()) << baud;
        EXPECT_EQ(prompt.messages, std::vector<std::string>{kCannotSetState}) << baud;
        EXPECT_FALSE(view.openActionsEnabled);
    }
    // Released: a good setting opens the same device at once.
    view.baudRate = "57600";
    OpenPty();
}

TEST_F(ReceiverPortTest, SendPacketPutsTheExactFrameOnTheWire) {
    OpenPty();
    const std::uint8_t position[] = {0x10, 0x01};
    port.SendPacket(0x6A, position, 2);
    EXPECT_EQ(pty.Received(), (Bytes{0x10, 0x6A, 0x10, 0x10, 0x01, 0x10, 0x03}));
    const std::uint8_t restart[] = {0x00, 0x01, 0x21, 0x01, 0x00, 0x00};
    port.SendPacket(0x01, restart, 6);
    EXPECT_EQ(pty.Received(), (Bytes{0x10, 0x01, 0x00, 0x01, 0x21, 0x01, 0x00, 0x00, 0x10, 0x03}));
    const std::vector<std::string> expected{pty.path() + " connected", "Size of packet: 7", "Sended bytes: 7",
                                            "Size of packet: 10", "Sended bytes: 10"};
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(ReceiverPortTest, PacketsAtTheBufferEdge) {
    OpenPty();
    // The largest assistance body, a 900-byte 0x63 made only of DLE bytes, goes out whole.
    const Bytes largest(900, 0x10);
    port.SendPacket(0x63, largest.data(), static_cast<std::uint16_t>(largest.size()));
    Bytes wire = pty.Received();
    ASSERT_EQ(wire.size(), 1804u);
    EXPECT_EQ(wire[1], 0x63);
    EXPECT_EQ(wire[1802], 0x10);
    EXPECT_EQ(wire[1803], 0x03);

    const Bytes fits(1022, 0x10);  // 2044 escaped bytes: a 2048-byte frame
    port.SendPacket(0x62, fits.data(), static_cast<std::uint16_t>(fits.size()));
    wire = pty.Received();
    ASSERT_EQ(wire.size(), 2048u);
    EXPECT_EQ(wire.front(), 0x10);
    EXPECT_EQ(wire[1], 0x62);
    EXPECT_EQ(wire[2046], 0x10);
    EXPECT_EQ(wire[2047], 0x03);

    log.clearLog();
    const Bytes tooLong(2045, 0x55);
    port.SendPacket(0x62, tooLong.data(), static_cast<std::uint16_t>(tooLong.size()));
    EXPECT_TRUE(pty.Received().empty());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Packet 62 does not fit in 2048 bytes: not sent", "Sended bytes: 0"}));
}

TEST_F(ReceiverPortTest, WritePortWritesTheBytesAsTheyAre) {
    OpenPty();
    const Bytes frame{0x10, 0x27, 0x01, 0x10, 0x03};
    EXPECT_EQ(port.WritePort(frame.data(), 5), 5);
    Bytes block(512);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(port.WritePort(block.data(), 512), 512);
    Bytes expected = frame;
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(pty.Received(), expected);
    EXPECT_EQ(log.lines().size(), 1u) << "no log line for raw writes";
}

// A receiver that stops reading: writes return at once, what the device does not take waits in
// the port's queue up to its bound, the log says so once when a write's allowance has run out,
// and once the receiver reads again every byte arrives, in order.
TEST_F(ReceiverPortTest, AReceiverThatStopsReadingStallsNothingAndLosesNothing) {
    OpenPty();
    log.clearLog();
    Bytes sent;
    const auto write = [&](const Bytes& bytes) {
        const int taken = port.WritePort(bytes.data(), static_cast<int>(bytes.size()));
        sent.insert(sent.end(), bytes.begin(), bytes.begin() + taken);
        return taken;
    };
    // Fill the terminal's buffers until the device takes no more.
    Bytes block(4096);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 13 + 1);
    for (int i = 0; i < 200 && port.PendingWrite() == 0; ++i) {
        ASSERT_EQ(write(block), static_cast<int>(block.size()));
        QTest::qWait(20);
    }
    ASSERT_GT(port.PendingWrite(), 0) << "the terminal kept taking";
    // A small write behind them: its allowance of 100 + 100 x 5 ms runs out.
    const Bytes frame{0x10, 0x27, 0x01, 0x10, 0x03};
    EXPECT_EQ(write(frame), 5);
    const auto notReading = [&] {
        return std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
            return line.rfind("Receiver is not reading: ", 0) == 0 && line.find(" bytes waiting") != std::string::npos;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return notReading() == 1; }, 30000)) << log.lines().size() << " log lines";
    // The queue fills to its bound; a write it has no room for is refused whole and changes
    // nothing, a smaller one still fits. It is still said once.
    while (port.PendingWrite() + static_cast<int>(block.size()) <= ReceiverPort::kWriteQueueSize)
        ASSERT_EQ(write(block), static_cast<int>(block.size()));
    const int beforeRefusal = port.PendingWrite();
    EXPECT_EQ(write(block), 0) << "a block that does not fit is not cut";
    EXPECT_EQ(port.PendingWrite(), beforeRefusal);
    while (port.PendingWrite() + static_cast<int>(frame.size()) <= ReceiverPort::kWriteQueueSize)
        ASSERT_EQ(write(frame), static_cast<int>(frame.size()));
    EXPECT_EQ(write(frame), 0) << "a full queue takes nothing";
    EXPECT_GT(port.PendingWrite(), ReceiverPort::kWriteQueueSize - static_cast<int>(frame.size()));
    EXPECT_LE(port.PendingWrite(), ReceiverPort::kWriteQueueSize);
    QTest::qWait(700);
    EXPECT_EQ(notReading(), 1) << "said once per stall";
    EXPECT_TRUE(port.IsPortOpen());

    // The receiver reads again: everything queued arrives, in order, and the queue empties.
    const Bytes received = pty.Received(std::chrono::milliseconds(500));
    EXPECT_EQ(port.PendingWrite(), 0);
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size();
}

// A receiver that reads nothing until the port's queue is at its bound: each packet is queued
// whole or refused whole, "Sended bytes" says which, and what then reaches the receiver is
// exactly the queued frames, each whole, in order and once.
TEST_F(ReceiverPortTest, PacketsAtAFullQueueGoWholeOrNotAtAll) {
    struct Packet {
        std::uint8_t id;
        Bytes body;
        bool operator==(const Packet&) const = default;
    };
    // Frames of very different lengths, so that small ones fit where large ones do not.
    const std::size_t kBodyLengths[] = {3, 900, 41, 1021, 9, 250};
    const std::uint8_t kIds[] = {0x62, 0x63, 0x64, 0x6A};
    constexpr int kRefusalsWanted = 40;
    OpenPty();

    std::vector<Packet> queued;
    std::size_t queuedBytes = 0;
    int refused = 0;
    for (int n = 0; refused < kRefusalsWanted && n < 5000; ++n) {
        Packet packet{kIds[n % std::size(kIds)], Bytes(kBodyLengths[n % std::size(kBodyLengths)])};
        // The packet's number first, then bytes that include DLEs.
        for (std::size_t i = 0; i < packet.body.size(); ++i)
            packet.body[i] = static_cast<std::uint8_t>(n * 31 + static_cast<int>(i) * 7);
        packet.body[0] = static_cast<std::uint8_t>(n);
        packet.body[1] = static_cast<std::uint8_t>(n >> 8);
        log.clearLog();
        port.SendPacket(packet.id, packet.body.data(), static_cast<std::uint16_t>(packet.body.size()));

        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 2u) << "packet " << n;
        const std::string& sizeLine = lines[0];
        const std::string& sentLine = lines[1];
        ASSERT_EQ(sizeLine.rfind("Size of packet: ", 0), 0u) << sizeLine;
        const std::string size = sizeLine.substr(std::string("Size of packet: ").size());
        if (sentLine == "Sended bytes: 0") {
            ++refused;
        } else {
            ASSERT_EQ(sentLine, "Sended bytes: " + size) << "packet " << n;
            queued.push_back(packet);
            queuedBytes += std::stoul(size);
        }
        ASSERT_LE(port.PendingWrite(), ReceiverPort::kWriteQueueSize);
        // Now and then the port hands what it can to the device, until the terminal is full.
        if (n % 8 == 0) QCoreApplication::processEvents();
    }
    ASSERT_EQ(refused, kRefusalsWanted) << "the queue never filled";
    ASSERT_GT(port.PendingWrite(), ReceiverPort::kWriteQueueSize - ReceiverPort::kPacketCapacity);

    // The receiver reads now; the project's frame reader splits the line into frames.
    const Bytes wire = pty.Received(std::chrono::milliseconds(500));
    EXPECT_EQ(port.PendingWrite(), 0);
    EXPECT_EQ(wire.size(), queuedBytes);
    BinrFrameReader reader;
    std::vector<Packet> arrived;
    for (const std::uint8_t byte : wire) {
        const int ended = reader.PushByte(byte);
        if (ended == 0) continue;
        ASSERT_GT(ended, 0) << "a frame was dropped";
        arrived.push_back(
            {static_cast<std::uint8_t>(ended), Bytes(reader.buffer.begin() + 1, reader.buffer.begin() + reader.count)});
    }
    EXPECT_EQ(arrived.size(), queued.size());
    EXPECT_TRUE(arrived == queued) << "the frames that arrived differ from those queued";
}

// A unit larger than the whole queue cannot wait for room that never comes: an empty queue takes
// it, and every byte reaches the line.
TEST_F(ReceiverPortTest, AUnitLargerThanTheQueueGoesIntoAnEmptyOne) {
    OpenPty();
    Bytes block(ReceiverPort::kWriteQueueSize + 4096);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
    ASSERT_EQ(port.WritePort(block.data(), static_cast<int>(block.size())), static_cast<int>(block.size()));
    Bytes wire;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wire.size() < block.size() && std::chrono::steady_clock::now() < deadline) {
        const Bytes more = pty.Received();
        wire.insert(wire.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(wire == block) << wire.size() << " bytes arrived";
}

TEST_F(ReceiverPortTest, OperationsOnAClosedPortWriteNothing) {
    OpenPty();
    port.ClosePort();
    ASSERT_FALSE(port.IsPortOpen());
    log.clearLog();

    const std::uint8_t payload[] = {0x10, 0x01};
    port.SendPacket(0x6A, payload, 2);
    EXPECT_EQ(port.WritePort(payload, 2), 0);
    std::uint8_t buffer[256];
    int count = -1;
    EXPECT_FALSE(port.ReadPort(buffer, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(pty.Received().empty());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Size of packet: 7", "Sended bytes: 0"}));
}

TEST_F(ReceiverPortTest, BytesSentBeforeTheOpenAreDiscarded) {
    pty.Send({0xAA, 0xBB, 0xCC, 0xDD});
    std::this_thread::sleep_for(100ms);  // let them reach the device's input queue
    OpenPty();
    pty.Send({0x10, 0x88, 0x10, 0x03});
    std::uint8_t buffer[256];
    int count = 0;
    ASSERT_TRUE(port.ReadPort(buffer, count));
    EXPECT_EQ(Bytes(buffer, buffer + count), (Bytes{0x10, 0x88, 0x10, 0x03}));
}

TEST_F(ReceiverPortTest, ReadEndsOnAPauseBetweenBytes) {
    OpenPty();
    pty.Send({1, 2, 3, 4, 5});
    // More bytes follow much later; the read must not wait for them.
    std::thread later([this] {
        std::this_thread::sleep_for(2000ms);
        pty.Send({6, 7, 8});
    });
    std::uint8_t buffer[256];
    int count = 0;
    const auto start = SteadyClock::now();
    const bool ok = port.ReadPort(buffer, count);
    const auto elapsed = SteadyClock::now() - start;
    later.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(Bytes(buffer, buffer + count), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_GE(elapsed, 95ms) << "a pause shorter than 100 ms does not end the read";
    EXPECT_LT(elapsed, 1900ms) << "the read ended on the pause, not on the total timeout";

    ASSERT_TRUE(port.ReadPort(buffer, count));
    EXPECT_EQ(Bytes(buffer, buffer + count), (Bytes{6, 7, 8}));
}

TEST_F(ReceiverPortTest, ReadEndsWhenTheWantedBytesHaveArrived) {
    OpenPty();
    Bytes many(300);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint8_t>(i);
    pty.Send(many);
    std::this_thread::sleep_for(100ms);
    std::uint8_t buffer[256];
    int count = 0;
    ASSERT_TRUE(port.ReadPort(buffer, count));
    ASSERT_EQ(count, 256);
    EXPECT_EQ(Bytes(buffer, buffer + 256), Bytes(many.begin(), many.begin() + 256));
    ASSERT_TRUE(port.ReadPort(buffer, count));
    EXPECT_EQ(Bytes(buffer, buffer + count), Bytes(many.begin() + 256, many.end()));
}

TEST_F(ReceiverPortTest, SilentReadEndsOnTheTotalTimeout) {
    OpenPty();
    std::uint8_t buffer[256];
    int count = -1;
    const auto start = SteadyClock::now();
    ASSERT_TRUE(port.ReadBytes(buffer, 4, count));  // 100 + 4 x 100 ms
    const auto elapsed = SteadyClock::now() - start;
    EXPECT_EQ(count, 0);
    EXPECT_GE(elapsed, 490ms);
    EXPECT_LT(elapsed, 5000ms);
}

TEST_F(ReceiverPortTest, SilentFullReadTakesTwentyFiveSevenSeconds) {
    OpenPty();
    std::uint8_t buffer[256];
    int count = -1;
    const auto start = SteadyClock::now();
    ASSERT_TRUE(port.ReadPort(buffer, count));
    const auto elapsed = SteadyClock::now() - start;
    EXPECT_EQ(count, 0);
    EXPECT_GE(elapsed, 25690ms);
    EXPECT_LT(elapsed, 40000ms);
}

TEST_F(ReceiverPortTest, ReadFailsWhenTheDeviceGoesAway) {
    OpenPty();
    pty.CloseMaster();
    std::uint8_t buffer[256];
    int count = -1;
    const auto start = SteadyClock::now();
    EXPECT_FALSE(port.ReadPort(buffer, count));
    EXPECT_LT(SteadyClock::now() - start, 20s) << "a failed read does not wait out the timeout";
}

TEST_F(ReceiverPortTest, CloseOffersTheRelayAgainRunsCloseActionsAndButtons) {
    std::vector<std::string> actions;
    port.addCloseAction([&] { actions.push_back("fix monitor"); });
    port.addCloseAction([&] { actions.push_back("relay " + std::to_string(port.IsPortOpen())); });
    OpenPty();
    const std::size_t logLines = log.lines().size();
    EXPECT_EQ(view.relayOffers, 0);

    port.ClosePort();
    EXPECT_FALSE(port.IsPortOpen());
    EXPECT_EQ(view.relayOffers, 1) << "the relay buttons offer the transfer again";
    // In the order registered, once the device is closed.
    EXPECT_EQ(actions, (std::vector<std::string>{"fix monitor", "relay 0"}));
    EXPECT_FALSE(view.openActionsEnabled);
    EXPECT_TRUE(view.connectEnabled);
    EXPECT_EQ(log.lines().size(), logLines);
    EXPECT_TRUE(prompt.messages.empty());

    // The same device opens again.
    OpenPty();
}

// The other end hangs up while the port is open: whatever is going on at that moment, the port
// closes as "Отключить" closes it, once, and says why.
TEST(ReceiverPortLoss, AHungUpDeviceClosesThePortAsDisconnectDoes) {
    enum class Activity { Idle, PendingRead, Write };
    struct Case {
        const char* name;
        Activity activity;
        const char* logLine;
    };
    // A write finds the hang-up before it queues anything; otherwise the hang-up is seen on the
    // device's events.
    const Case cases[] = {{"idle", Activity::Idle, "Receiver port lost: the device hung up"},
                          {"pending read", Activity::PendingRead, "Receiver port lost: the device hung up"},
                          {"write", Activity::Write, "Receiver port lost: the device hung up"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        RecordingLog log;
        RecordingPrompt prompt;
        RecordingPortView view;
        ReceiverPort port(view, log, prompt, [] { return std::vector<std::string>{}; });
        int closeActions = 0;
        port.addCloseAction([&] { ++closeActions; });
        view.port = pty.path();
        port.OpenPort();
        ASSERT_TRUE(port.IsPortOpen());

        int readsEnded = 0;
        if (c.activity == Activity::PendingRead)
            port.ReadPortAsync([&](bool, const std::uint8_t*, int) { ++readsEnded; });
        pty.CloseMaster();
        if (c.activity == Activity::Write) {
            const Bytes frame{0x10, 0x27, 0x01, 0x10, 0x03};
            EXPECT_EQ(port.WritePort(frame.data(), 5), 0);
        }

        ASSERT_TRUE(QTest::qWaitFor([&] { return !port.IsPortOpen(); }, 5000)) << "the port stayed open";
        QTest::qWait(200);  // room for a second report of the same loss
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), std::vector<std::string>{c.logLine});
        EXPECT_EQ(closeActions, 1);
        EXPECT_TRUE(prompt.messages.empty());
        EXPECT_TRUE(view.connectEnabled);
        EXPECT_FALSE(view.openActionsEnabled);
        EXPECT_EQ(view.relayOffers, 1) << "the relay buttons offer the transfer again";
        // As at "Отключить", the close ends a waiting read without reporting it; its owner's close
        // action has stopped what would follow it.
        EXPECT_EQ(readsEnded, 0);
    }
}

// The resident set of this process in bytes, from /proc.
long long residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// A receiver that talks while nobody reads: the port goes on taking its output, keeps only the
// newest part and leaves the process's memory where it was.
TEST_F(ReceiverPortTest, OutputNobodyReadsIsDroppedOldestFirst) {
    constexpr std::size_t kFlood = 24u << 20;
    auto patternByte = [](std::size_t i) { return static_cast<std::uint8_t>(i % 251); };
    OpenPty();
    const long long before = residentBytes();
    ASSERT_GT(before, 0);

    std::atomic<bool> stop{false};
    std::atomic<std::size_t> sent{0};
    const int flags = fcntl(pty.master(), F_GETFL);
    ASSERT_EQ(fcntl(pty.master(), F_SETFL, flags | O_NONBLOCK), 0);
    std::thread receiver([&] {
        Bytes chunk(64 * 1024);
        while (sent < kFlood && !stop) {
            const std::size_t at = sent;
            const std::size_t size = std::min(chunk.size(), kFlood - at);
            for (std::size_t i = 0; i < size; ++i) chunk[i] = patternByte(at + i);
            const ssize_t n = write(pty.master(), chunk.data(), size);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            pollfd room{pty.master(), POLLOUT, 0};
            poll(&room, 1, 50);
        }
    });
    // A plain event loop, as the window runs: QTest's waits pause between rounds of events.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (sent == kFlood) loop.quit();
    });
    check.start(20);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool drained = sent == kFlood;
    stop = true;
    receiver.join();
    ASSERT_TRUE(drained) << "the port stopped taking the receiver's output after " << sent << " bytes";
    QTest::qWait(300);  // the last bytes reach the port

    // AddressSanitizer keeps freed memory in quarantine, so under it the resident size says how
    // much was read, not how much is kept; the bound holds in the plain build, and the check of
    // what is left to read below holds in both.
#ifndef BENCH_UNDER_ADDRESS_SANITIZER
    const long long growth = residentBytes() - before;
    EXPECT_LT(growth, 8ll << 20) << "the process grew by " << growth << " bytes";
#endif

    // What is left to read is at most the kept part, and it is the end of what was sent.
    // A byte at a time, so that the read that finds nothing ends after 200 ms.
    Bytes unread;
    std::uint8_t byte = 0;
    int count = 0;
    while (port.ReadBytes(&byte, 1, count) && count == 1) {
        unread.push_back(byte);
        ASSERT_LE(unread.size(), std::size_t(ReceiverPort::kReadBufferSize));
    }
    ASSERT_FALSE(unread.empty());
    Bytes tail(unread.size());
    for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = patternByte(kFlood - tail.size() + i);
    EXPECT_EQ(unread, tail);
    EXPECT_TRUE(port.IsPortOpen());
}

TEST_F(ReceiverPortTest, LogHexDumpLine) {
    const std::uint8_t bytes[] = {0x10, 0x88, 0x0A};
    port.LogHexDump(bytes, 3);
    port.LogHexDump(bytes + 1, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"10 88 0A ", ""}));
}

}  // namespace

TEST_F(ReceiverPortTest, AsynchronousReadTakesABurstAndEndsOnTheEventLoop) {
    OpenPty();
    int calls = 0;
    bool ok = false;
    Bytes got;
    auto done = [&](bool success, const std::uint8_t* bytes, int count) {
        ++calls;
        ok = success;
        got.assign(bytes, bytes + count);
    };
    pty.Send({0x10, 0x88, 0x01});
    port.ReadPortAsync(done);
    EXPECT_EQ(calls, 0);  // never inside the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, (Bytes{0x10, 0x88, 0x01}));

    // A cancelled read never reports; a read on a closed port reports a failure.
    calls = 0;
    port.ReadPortAsync(done);
    port.CancelRead();
    pty.Send({0x55});
    QTest::qWait(300);
    EXPECT_EQ(calls, 0);
    port.ClosePort();
    port.ReadPortAsync(done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 2000));
    EXPECT_FALSE(ok);
}

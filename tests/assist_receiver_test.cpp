// The assisted transfer and the fix monitor against the receiver simulator on a pseudo-terminal:
// what reaches the receiver, in which order, the time to first fix, the resend of what the
// receiver asks for, and the window that goes on while a silent receiver is awaited.
#include "assist/AssistFrames.h"
#include "assist/RecordedReceiver.h"
#include "support/ToolPeer.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The process's time zone, set for the object's lifetime.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* saved = std::getenv("TZ");
        if (saved) saved_ = saved;
        hadZone_ = saved != nullptr;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (hadZone_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::string saved_;
    bool hadZone_ = false;
};

const std::uint8_t kPriorityItems[] = {0x62, 0x63, 0x64, 0x65, 0x6A, 0x6B};
const int kFormPriorities[] = {5, 4, 1, 2, 3, 0};

// The simulator's lines of the frames of a full transfer in the order they must arrive.
Lines fullTransferLines() {
    Lines lines{"rx 6B 15", "rx 6A 20", "rx 63 900 gps", "rx 63 650 gln", "rx 64 15", "rx 65 20 gps", "rx 65 20 gln"};
    for (int i = 0; i < 32; ++i) lines.push_back("rx 62 100 gps[" + std::to_string(i) + "]");
    for (int i = 0; i < 24; ++i) lines.push_back("rx 62 50 gln[" + std::to_string(i) + "]");
    lines.push_back("rx 27 1 : 01");
    return lines;
}

class AssistReceiverTest : public ::testing::Test, protected RecordedReceiver {
protected:
    void Start(const QStringList& simulatorOptions) {
        ASSERT_TRUE(simulator.start(simulatorOptions)) << "receiver-simulator did not start";
        page.serverTime = true;
        page.deviation = "0";
        for (int box = 1; box <= 6; ++box) SetPriority(box, kFormPriorities[box - 1]);
        ASSERT_TRUE(open(simulator.offer())) << openFailure();

        const Bytes set = text("ICY 200 OK\r\n") + assistanceSet();
        resetAssistStore(store);
        ASSERT_EQ(feedAssistChunk(store, set.data(), static_cast<int>(set.size()), casterReader, page, log), 1);
        log.clearLog();
    }

    void SetPriority(int box, int item) { page.sendOrder[static_cast<std::size_t>(box - 1)] = kPriorityItems[item]; }

    bool Logged(const std::string& line) const { return log.has(line); }

    // Runs the 0x88 polls the way Check88Timer would, until the fix or the time limit.
    bool PollUntilFix() {
        return QTest::qWaitFor(
            [&] {
                if (scheduler.isActive("Check88Timer")) fix.pollFix();
                return Logged("Get solution");
            },
            20000);
    }

    // The simulator's lines after the transfer's closing frame.
    Lines AfterTransfer() {
        const Lines& lines = simulator.lines();
        auto end = std::find(lines.begin(), lines.end(), "rx 27 1 : 01");
        return end == lines.end() ? Lines{} : Lines(end + 1, lines.end());
    }

    ToolPeer simulator{"receiver-simulator"};
    BinrFrameReader casterReader;
};

TEST_F(AssistReceiverTest, FullTransferSendsTheSetInItsOrderAndEndsWithTheClosingFrame) {
    Start({});
    transfer.sendAssistance();
    const Lines expected = fullTransferLines();
    ASSERT_TRUE(simulator.waitForLines(1 + expected.size())) << simulator.lines().size();
    EXPECT_EQ(Lines(simulator.lines().begin() + 1, simulator.lines().end()), expected);
    EXPECT_TRUE(Logged("Неправильный формат координат!Загруженны данные з сервера"));
    EXPECT_TRUE(Logged("All data sended"));
    EXPECT_TRUE(scheduler.isActive("Check88Timer"));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(AssistReceiverTest, OperatorTimeAndPositionRewriteTheirFields) {
    Start({});
    page.serverTime = false;
    page.deviation = "300";
    page.manual = dateTimeFromCalendar({2015, 4, 26});  // UTC
    page.latitude = "05545123N";
    page.longitude = "03730000E";
    page.height = "123";
    // Frames small enough for the simulator to show their bodies.
    store.slot_6B.length = 7;
    store.slot_6A.length = 8;
    transfer.sendAssistance();
    ASSERT_TRUE(simulator.waitForLines(3));
    // Week 818; time of week the 16 leap seconds of 2015 plus 44 s (300 mod 256): 60000 ms. The
    // position of the worked example.
    EXPECT_EQ(simulator.lines()[1], "rx 6B 7 : 01 32 03 60 EA 00 00");
    EXPECT_EQ(simulator.lines()[2], "rx 6A 8 : 47 62 01 92 3B 00 7B 00");
}

TEST_F(AssistReceiverTest, AHeightThatIsNoNumberEndsTheTransferAfterTheTimeFrame) {
    Start({});
    page.latitude = "05545123N";
    page.longitude = "03730000E";
    page.height = "";
    transfer.sendAssistance();
    ASSERT_TRUE(simulator.waitForLines(2));
    EXPECT_FALSE(simulator.waitForLines(3, 1500));
    EXPECT_EQ(simulator.lines()[1], "rx 6B 15");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].find("\"\""), std::string::npos) << prompt.messages[0];
    EXPECT_FALSE(scheduler.isActive("Check88Timer"));
    EXPECT_FALSE(Logged("All data sended"));
}

TEST_F(AssistReceiverTest, TimeToFirstFixIsShownAfterTheSolutionWithOtherMessagesBeforeThe88) {
    Start({"--other-messages", "--period-ms", "300"});
    double measured = -1;
    fix.onFix([&](const FixReport& report) { measured = report.ttffSeconds; });
    // The wall clock set an hour forward or back while the receiver works changes nothing.
    for (const auto step : {std::chrono::hours(1), -std::chrono::hours(1)}) {
        SCOPED_TRACE(step.count());
        log.clearLog();
        fix.restartReceiver();
        clock.stepWall(step);
        clock.advance(std::chrono::seconds(35));
        transfer.sendAssistance();
        ASSERT_TRUE(PollUntilFix());
        EXPECT_TRUE(Logged("Get 88h packet, status: 0"));
        EXPECT_TRUE(Logged("Get 88h packet, status: 1"));
        EXPECT_EQ(page.ttff, "0:00:35");
        EXPECT_NEAR(measured, 35.0, 1e-3);
        EXPECT_FALSE(scheduler.isActive("Check88Timer"));
        EXPECT_TRUE(scheduler.isActive("Check6FTimer"));
    }
    ASSERT_GE(simulator.lines().size(), 2u);
    EXPECT_EQ(simulator.lines()[1], "rx 01 6 : 00 01 21 01 00 00");
}

// "Использовать ПК время" sends GPS time whatever the computer's time zone: 2026-12-15
// 09:41:36.123 UTC is 09:41:54.123 GPS time (18 leap seconds), week 1425 counted from 1999-08-22
// (GPS week 2449) and 207714123 ms into it (independently worked out).
TEST_F(AssistReceiverTest, TheComputersClockIsSentAsGpsTimeInEveryTimeZone) {
    Start({});
    store.slot_6B.length = 7;
    page.serverTime = false;
    page.localTime = true;
    clock.set(ManualClock::at(2026, 12, 15, 9, 41, 36, 123));
    const std::size_t transferLines = fullTransferLines().size();
    for (const char* zone : {"UTC", "Europe/Moscow", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        const TimeZone inZone(zone);
        clock.local = localDateTime(clock.utc);  // as the computer shows it in that zone
        const std::size_t before = simulator.lines().size();
        transfer.sendAssistance();
        ASSERT_TRUE(simulator.waitForLines(before + transferLines));
        EXPECT_EQ(simulator.lines()[before], "rx 6B 7 : 01 91 05 4B 77 61 0C");
    }
    // The zones really differ: in Moscow the computer's clock shows three hours more.
    const TimeZone moscow("Europe/Moscow");
    EXPECT_EQ(formatTimeOfDay(localDateTime(clock.utc)), "12:41:36");
}

TEST_F(AssistReceiverTest, AFixWithoutARestartMeasuresNoTime) {
    Start({"--period-ms", "300"});
    clock.setLocal({2026, 3, 1, 10, 0, 0});
    page.ttff = "";
    transfer.sendAssistance();
    ASSERT_TRUE(PollUntilFix());
    EXPECT_TRUE(Logged("No restart since start-up: time to first fix not measured"));
    EXPECT_EQ(page.ttff, "");
}

// The simulator loses GLONASS satellite 21 (slot 20) of the transfer and reports a fix anyway.
class ResendTest : public AssistReceiverTest {
protected:
    void ReachServing() {
        Start({"--lose-glonass", "21", "--fix-after-ms", "500", "--period-ms", "300"});
        transfer.sendAssistance();
        ASSERT_TRUE(PollUntilFix());
        log.clearLog();
    }
    bool RunRequestCycle() {
        fix.pollRequests();
        return QTest::qWaitFor([&] { return Logged("Get 6F packet for gln") || Logged("No 0x6F packets"); }, 10000) &&
               QTest::qWaitFor([&] { return !port.IsReading(); }, 10000);
    }
};

TEST_F(ResendTest, A6FForGlonassSlot20ResendsGlonassSlot20) {
    ReachServing();
    ASSERT_TRUE(RunRequestCycle());
    EXPECT_TRUE(Logged("Get 6F packet for gps"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return AfterTransfer().size() >= 2; }, 5000));
    EXPECT_EQ(AfterTransfer(), (Lines{"rx D7 2 : 0C 01", "rx 62 50 gln[20]"}));
    EXPECT_EQ(fix.resendRequest().gln_satellites, 1u << 20);
    EXPECT_TRUE(page.sendOrderEnabled);
}

TEST_F(ResendTest, TwoPriorityBoxesOnTheSameItemSendNothing) {
    ReachServing();
    SetPriority(2, kFormPriorities[0]);
    ASSERT_TRUE(RunRequestCycle());
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Неправильно задан порядок отправки"), 6);
    EXPECT_FALSE(simulator.waitForLines(simulator.lines().size() + 1, 1000));
    EXPECT_EQ(AfterTransfer(), (Lines{"rx D7 2 : 0C 01"}));
}

TEST_F(AssistReceiverTest, WhileASilentReceiverIsAwaitedTheWindowGoesOn) {
    Start({"--silent"});
    fix.StartWaitingForFix();
    bool clicked = false;
    QTimer::singleShot(0, [&] { fix.pollFix(); });
    QTimer::singleShot(20, [&] { clicked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked; }, 200));
    EXPECT_TRUE(port.IsReading());

    // "Отключить" ends the poll: nothing more is read or logged.
    const std::size_t lines = log.lines().size();
    port.ClosePort();
    EXPECT_FALSE(port.IsReading());
    QTest::qWait(300);
    EXPECT_EQ(log.lines().size(), lines);
    EXPECT_FALSE(scheduler.isActive("Check88Timer"));
}

}  // namespace

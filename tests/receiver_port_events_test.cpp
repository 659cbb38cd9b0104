// What the receiver port's listeners learn, against a real pseudo-terminal pair: the port opened,
// the operator closed it, the device went away under it, an open failed, each with its reason,
// while the log and the message boxes stay as they were.
#include "receiver/PortEvent.h"
#include "receiver/ReceiverPort.h"
#include "support/PtyPair.h"
#include "support/RecordingLog.h"
#include "support/RecordingPortView.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <string>
#include <vector>

namespace {

class PortEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << "no pseudo-terminal available";
        view.port = pty.path();
        port.addCloseAction([this] { seen.push_back("close action"); });
        port.addEventListener([this](const PortEvent& event) { seen.push_back(described(event)); });
    }

    static std::string described(const PortEvent& event) {
        switch (event.kind) {
            case PortEvent::Kind::Opened:
                return "opened" + event.reason;
            case PortEvent::Kind::Closed:
                return "closed" + event.reason;
            case PortEvent::Kind::Lost:
                break;
        }
        return "lost: " + event.reason;
    }

    PtyPair pty;
    RecordingLog log;
    RecordingPrompt prompt;
    RecordingPortView view;
    ReceiverPort port{view, log, prompt, [] { return std::vector<std::string>{}; }};
    std::vector<std::string> seen;
};

TEST_F(PortEventsTest, OpenAndTheOperatorsCloseComeWithoutAReasonAfterTheCloseActions) {
    port.OpenPort();
    ASSERT_TRUE(port.IsPortOpen());
    EXPECT_EQ(seen, std::vector<std::string>{"opened"});
    port.ClosePort();
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "close action", "closed"}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{pty.path() + " connected"});
    EXPECT_TRUE(prompt.messages.empty());
}

// The far end hangs up, found by the port's own events or by a write: the port closes once, and
// is reported lost (not closed) with the reason its log line gives.
TEST_F(PortEventsTest, ADeviceThatGoesAwayIsLostOnceWithItsReason) {
    for (const bool byWrite : {false, true}) {
        SCOPED_TRACE(byWrite ? "found by a write" : "found by the port's events");
        PtyPair receiver;
        ASSERT_TRUE(receiver.ok());
        view.port = receiver.path();
        seen.clear();
        port.OpenPort();
        ASSERT_TRUE(port.IsPortOpen());
        receiver.CloseMaster();
        if (byWrite) {
            const std::vector<std::uint8_t> frame{0x10, 0x27, 0x01, 0x10, 0x03};
            EXPECT_EQ(port.WritePort(frame.data(), static_cast<int>(frame.size())), 0);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 10000)) << seen.size() << " events";
        // A second report of the same loss would be posted to the event loop by now.
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, (std::vector<std::string>{"opened", "close action", "lost: the device hung up"}));
        EXPECT_FALSE(port.IsPortOpen());
        EXPECT_EQ(log.lines().back(), "Receiver port lost: the device hung up");
        EXPECT_TRUE(prompt.messages.empty());
    }
}

// An open that fails is a loss with the reason the operator reads: the log's line when the device
// would not open, the message box's text when its line could not be set; the box is shown as
// before, and no close action runs.
TEST_F(PortEventsTest, AFailedOpenIsLostWithTheReasonTheOperatorReads) {
    struct Case {
        std::string port;
        const char* baudRate;
        std::string reason;
        const char* message;
    };
    const Case cases[] = {
        {"/nonexistent/ttyV9", "115200", "Can't open /nonexistent/ttyV9: No such file or directory",
         "Ошибка: Порт не выбран"},
        {"/dev/null", "115200", "Can't open /dev/null: Inappropriate ioctl for device",
         "Ошибка: Невозможно получить состояние порта"},
        {pty.path(), "fast", "Ошибка: Невозможно установить состояние порта",
         "Ошибка: Невозможно установить состояние порта"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        view.port = c.port;
        view.baudRate = c.baudRate;
        seen.clear();
        prompt.messages.clear();
        port.OpenPort();
        EXPECT_FALSE(port.IsPortOpen());
        EXPECT_EQ(seen, std::vector<std::string>{"lost: " + c.reason});
        EXPECT_EQ(prompt.messages, std::vector<std::string>{c.message});
    }
    // The line is released: the same device opens with a good setting.
    view.baudRate = "115200";
    seen.clear();
    port.OpenPort();
    EXPECT_EQ(seen, std::vector<std::string>{"opened"});
}

}  // namespace

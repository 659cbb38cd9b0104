// The main window when the receiver goes away under an open port: the port closes by itself,
// the window offers "Подключить" again, stops the receiver's timers and logs why.
#include "support/PtyPair.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Connects through the window's own button to a pseudo-terminal, hangs up its far end, and lets
// the event loop run until the buttons turn back. The later checks all read the state left by that
// one change.
TEST(PortLost, AHungUpReceiverGivesTheConnectButtonBack) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    WindowBench bench;
    BenchWindows& windows = bench.open(WindowBench::onlyPorts({pty.path()}));
    RecordingPrompt& prompt = bench.prompt;
    ControlsByName& c = windows.mainWindow.controls();
    auto* connect = windows.mainWindow.findChild<QPushButton*>(QStringLiteral("COMConnectButton"));
    auto* disconnect = windows.mainWindow.findChild<QPushButton*>(QStringLiteral("COMDisconnectButton"));
    ASSERT_NE(connect, nullptr);
    ASSERT_NE(disconnect, nullptr);
    c.setText("COMParity", "None");
    connect->click();
    ASSERT_TRUE(disconnect->isEnabled()) << "the pseudo-terminal did not open";
    ASSERT_FALSE(connect->isEnabled());
    // Started by hand, so that finding them stopped below shows the loss stopped them, not that
    // they never ran.
    c.startTimer("TransferTimer");
    c.startTimer("Check6FTimer");

    // Closing the master side hangs up the slave side that the window holds open.
    pty.CloseMaster();

    // qWaitFor processes events while it polls, so the window can react in this same thread; it
    // gives up after 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connect->isEnabled(); }, 5000)) << "the window still shows the port open";
    EXPECT_FALSE(disconnect->isEnabled());
    for (const char* button : {"AssistedTransferButton", "AssistedRebootButton", "DIFFTransferButton",
                               "RTKTransferButton", "BINRTransferButton"})
        EXPECT_FALSE(c.isEnabled(button)) << button;
    EXPECT_FALSE(c.isTimerActive("TransferTimer"));
    EXPECT_FALSE(c.isTimerActive("Check6FTimer"));
    const QString log = windows.mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("Log"))->toPlainText();
    // The leading newline asks for a whole line of its own at the very end of the log.
    EXPECT_TRUE(log.endsWith(QStringLiteral("\nReceiver port lost: the device hung up"))) << log.toStdString();
    // The loss is told in the log alone, with no message for the operator to dismiss.
    EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace

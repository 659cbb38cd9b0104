// The bench's real windows as whole-window tests drive them: a temporary folder holding the
// settings store, a manual clock, a prompt that records every message box, and the windows opened
// on the receiver ports a test chooses; helpers that click, run the caster link's receive pump,
// and read the log and the lit indicators. A test fixture derives from it, a plain test holds one.
#pragma once

#include "app/BenchWindows.h"
#include "support/ManualClock.h"
#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct WindowBench {
    QTemporaryDir folder;
    ManualClock clock;
    RecordingPrompt prompt;
    QString ini = folder.filePath(QStringLiteral("settings.ini"));
    SettingsStore store{ini, (folder.path() + QStringLiteral("/password.key")).toStdString()};
    std::unique_ptr<BenchWindows> windows;

    WindowBench() = default;
    WindowBench(const WindowBench&) = delete;
    WindowBench& operator=(const WindowBench&) = delete;
    // The windows close before the working directory is given back: they may still write there.
    ~WindowBench() {
        close();
        if (!previousFolder_.isEmpty()) QDir::setCurrent(previousFolder_);
    }

    // A port lister that offers exactly `ports` (none when empty), whatever the system has.
    static ReceiverPort::PortLister onlyPorts(std::vector<std::string> ports) {
        return [ports = std::move(ports)] { return ports; };
    }

    // Opens the windows as a program start does, on the bench's clock, closing any opened before.
    // `ports` lists the receiver's serial ports (the system's when empty); the other arguments
    // are the update folders and archive opener of BenchWindows.
    BenchWindows& open(ReceiverPort::PortLister ports = {},
                       UpdateFolders updateFolders = UpdateFolders::ForThisProgram(),
                       ReleaseDownload::ArchiveOpener openArchive = ReleaseDownload::DesktopOpener()) {
        return openOnClock(clock, std::move(ports), std::move(updateFolders), std::move(openArchive));
    }
    // The same on another clock, for tests whose peers keep the computer's time.
    BenchWindows& openOnClock(Clock& time, ReceiverPort::PortLister ports = {},
                              UpdateFolders updateFolders = UpdateFolders::ForThisProgram(),
                              ReleaseDownload::ArchiveOpener openArchive = ReleaseDownload::DesktopOpener()) {
        close();
        windows = std::make_unique<BenchWindows>(time, prompt, store, std::move(ports), std::move(updateFolders),
                                                 std::move(openArchive));
        return *windows;
    }
    // Update and data folders inside the bench's folder, so that nothing a test runs (a stored TTFF
    // series, a downloaded release) reaches the user's own folders.
    UpdateFolders benchFolders() const {
        return UpdateFolders(folder.path(), folder.filePath(QStringLiteral("data")),
                             folder.filePath(QStringLiteral("downloads")));
    }
    // Closes the windows, as the program's end does; before peers they talk to go away.
    void close() { windows.reset(); }

    // Makes the bench's folder the working directory (where captures and log files go) until the
    // bench is destroyed.
    void workInFolder() {
        if (previousFolder_.isEmpty()) previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }

    MainWindow& form() { return windows->mainWindow; }
    ControlsByName& controls() { return windows->mainWindow.controls(); }
    template <class T = QPushButton>
    T* child(const char* name) {
        return windows->mainWindow.findChild<T*>(QLatin1String(name));
    }

    // Clicks a button of the main window and runs the caster connect it may start to its outcome.
    void click(const char* button) {
        child<QPushButton>(button)->click();
        if (!QTest::qWaitFor([&] { return !windows->mainWindow.casterLink().session.connecting(); }, 20000))
            ADD_FAILURE() << "the connect never ended";
    }

    // Fills the caster fields for a loopback caster, all but the port.
    void fillCasterFields(const std::string& mountpoint = "MNT") {
        controls().setText("IPMaskEdit", "127.0.0.1");
        controls().setText("LoginEdit", "user");
        controls().setText("PasswordEdit", "pass");
        controls().setText("MNTEdit", mountpoint);
    }

    // Opens the receiver port the windows list, without parity as the pseudo-terminals and the
    // simulator run; true once the window shows it open.
    bool openReceiverPort() {
        controls().setText("COMParity", "None");
        click("COMConnectButton");
        return controls().isEnabled("COMDisconnectButton");
    }

    // Ticks the receive pump (no need to wait a second between ticks), letting the event loop run
    // between ticks, until the counter shows `bytes` received bytes.
    bool receive(const char* counter, std::size_t bytes) {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                windows->mainWindow.casterLink().session.pumpReceivedData();
                return controls().text(counter) == std::to_string(bytes);
            },
            30000);
    }

    // Whether the log shows `text` anywhere.
    bool logShows(const std::string& text) { return controls().text("Log").find(text) != std::string::npos; }

private:
    QString previousFolder_;
};

// The lines of the main window's log, as it shows them now.
inline std::vector<std::string> logLines(ControlsByName& controls) {
    std::vector<std::string> lines;
    const std::string log = controls.text("Log");
    for (std::size_t start = 0; start <= log.size();) {
        const std::size_t end = std::min(log.find('\n', start), log.size());
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The numbers n from 1 to `last` whose indicator <prefix>n"Label" is lit.
inline std::set<int> lit(ControlsByName& controls, const std::string& prefix, int last) {
    std::set<int> on;
    for (int n = 1; n <= last; ++n)
        if (controls.isEnabled(prefix + std::to_string(n) + "Label")) on.insert(n);
    return on;
}

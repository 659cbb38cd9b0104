// Saves a picture of the bench's main window as it looks at start, for the README.
// Usage: screenshot_main_window <output.png>   (run under a display, e.g. xvfb-run)
#include "app/BenchWindows.h"
#include "platform/QtPrompt.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    // A fresh store, so the picture shows the defaults and not this machine's settings.
    QTemporaryDir settingsFolder;
    SettingsStore store(settingsFolder.filePath(QStringLiteral("settings.ini")),
                        (settingsFolder.path() + QStringLiteral("/password.key")).toStdString());
    SystemClock clock;
    QtPrompt prompt;
    BenchWindows windows(clock, prompt, store);
    windows.mainWindow.controls().appendLog("ICY 200 OK\r\nConnected");
    windows.mainWindow.show();
    const QString output = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(500, [&] {
        const bool saved = windows.mainWindow.grab().save(output);
        application.exit(saved ? 0 : 1);
    });
    return application.exec();
}

// The bench's entry point: the application, the windows, the message loop.
#include "app/BenchWindows.h"
#include "platform/QtPrompt.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SystemClock clock;
    QtPrompt prompt;
    try {
        SettingsStore store;
        BenchWindows windows(clock, prompt, store);
        prompt.setParent(&windows.mainWindow);
        windows.showMainWindow();
        return application.exec();
    } catch (const std::exception& error) {
        prompt.exception(error.what());
    } catch (...) {
        prompt.exception("");
    }
    return 0;
}

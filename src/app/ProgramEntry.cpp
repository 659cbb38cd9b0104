// The bench's entry point: --version and --help answered without a window, else the application
// with Qt's Russian texts, its icon and desktop entry, the windows, the message loop.
#include "app/BenchWindows.h"
#include "app/DesktopIdentity.h"
#include "app/ProgramOptions.h"
#include "app/QtRussianTranslation.h"
#include "platform/QtPrompt.h"

#include <QApplication>
#include <QTranslator>

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (const auto answer = commandLineAnswer(std::vector<std::string_view>(argv, argv + argc))) {
        std::cout << *answer << std::flush;
        return 0;
    }
    QApplication application(argc, argv);
    QTranslator qtRussian;
    if (loadQtRussian(qtRussian)) QCoreApplication::installTranslator(&qtRussian);
    setDesktopIdentity();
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

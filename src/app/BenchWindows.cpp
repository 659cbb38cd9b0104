/*
 * Builds the windows in member order, which matters: the later ones take the main window's HTTP()
 * and updateCheck(), and the options window also takes the download window. Destruction runs in
 * reverse, so the main window outlives them.
 */
#include "app/BenchWindows.h"

#include "app/MainWindowControls.h"

#include <QGuiApplication>
#include <QScreen>

BenchWindows::BenchWindows(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports,
                           UpdateFolders updateFolders, ReleaseDownload::ArchiveOpener openArchive)
    : mainWindow(clock, prompt, store, std::move(ports), std::move(updateFolders)),
      proxyWindow(mainWindow.HTTP(), prompt, &mainWindow),
      updateDownloadWindow(mainWindow.HTTP(), prompt, mainWindow.updateCheck(), std::move(openArchive), &mainWindow),
      updateOptionsWindow(store, clock, mainWindow.updateCheck(), updateDownloadWindow, &mainWindow) {
    // Linked only now, since these windows do not exist yet while the main window is being
    // constructed.
    mainWindow.setWindows(&proxyWindow, &updateDownloadWindow, &updateOptionsWindow);
}

void BenchWindows::showMainWindow() {
    QGuiApplication::setApplicationDisplayName(mainWindow.windowTitle());
    // With no screen, the window is shown unfitted.
    if (const QScreen* screen = mainWindow.screen()) fitMainWindowToScreen(mainWindow, screen->availableGeometry());
    mainWindow.show();
}

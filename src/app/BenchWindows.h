// The bench's four windows, created in their fixed order (main window, proxy settings, update
// download, update options) and linked to each other. Alive for the whole run.
#pragma once

#include "app/MainWindow.h"
#include "app/ProxyWindow.h"
#include "app/UpdateDownloadWindow.h"
#include "app/UpdateOptionsWindow.h"

class BenchWindows {
public:
    // `ports` lists the receiver's serial ports; the system's when empty. The update files go to
    // `updateFolders`, and a downloaded release is opened with `openArchive`.
    BenchWindows(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports = {},
                 UpdateFolders updateFolders = UpdateFolders::ForThisProgram(),
                 ReleaseDownload::ArchiveOpener openArchive = ReleaseDownload::DesktopOpener());

    // Shows the main window as the program starts it: its title bar reads its caption alone (the
    // application's display name is the caption, so the platform adds nothing to it), and it
    // is fitted into the screen it appears on and centred there.
    void showMainWindow();

    MainWindow mainWindow;
    ProxyWindow proxyWindow;
    UpdateDownloadWindow updateDownloadWindow;
    UpdateOptionsWindow updateOptionsWindow;
};

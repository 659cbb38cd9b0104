// The bench's four windows, created in their fixed order (main window, proxy settings, update
// download, update options) and linked to each other. Alive for the whole run.
#pragma once

#include "app/Main.h"
#include "app/prox.h"
#include "update/UpOptions.h"
#include "update/UpdateU.h"

class BenchWindows {
public:
    // `ports` lists the receiver's serial ports; the system's when empty. The update files go to
    // `updateFolders`, and a downloaded release is opened with `openArchive`.
    BenchWindows(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports = {},
                 UpdateFolders updateFolders = UpdateFolders::ForThisProgram(),
                 ReleaseDownload::ArchiveOpener openArchive = ReleaseDownload::DesktopOpener());

    TMainForm MainForm;
    TProxForm ProxForm;
    TUpdateForm UpdateForm;
    TUpdateOptionsForm UpdateOptionsForm;
};

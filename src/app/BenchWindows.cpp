#include "app/BenchWindows.h"

#include "app/MainFormControls.h"

#include <QGuiApplication>
#include <QScreen>

BenchWindows::BenchWindows(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports,
                           UpdateFolders updateFolders, ReleaseDownload::ArchiveOpener openArchive)
    : MainForm(clock, prompt, store, std::move(ports), std::move(updateFolders)),
      ProxForm(MainForm.HTTP(), prompt, &MainForm),
      UpdateForm(MainForm.HTTP(), prompt, MainForm.updateCheck(), std::move(openArchive), &MainForm),
      UpdateOptionsForm(store, clock, MainForm.updateCheck(), UpdateForm, &MainForm) {
    MainForm.setWindows(&ProxForm, &UpdateForm, &UpdateOptionsForm);
}

void BenchWindows::showMainForm() {
    QGuiApplication::setApplicationDisplayName(MainForm.windowTitle());
    if (const QScreen* screen = MainForm.screen()) FitMainFormToScreen(MainForm, screen->availableGeometry());
    MainForm.show();
}

#include "app/BenchWindows.h"

#include "app/MainFormControls.h"

#include <QGuiApplication>
#include <QScreen>

BenchWindows::BenchWindows(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports)
    : MainForm(clock, prompt, store, std::move(ports)),
      ProxForm(MainForm.HTTP(), prompt, &MainForm),
      UpdateForm(&MainForm),
      UpdateOptionsForm(&MainForm) {
    MainForm.setWindows(&ProxForm, &UpdateOptionsForm);
}

void BenchWindows::showMainForm() {
    QGuiApplication::setApplicationDisplayName(MainForm.windowTitle());
    if (const QScreen* screen = MainForm.screen()) FitMainFormToScreen(MainForm, screen->availableGeometry());
    MainForm.show();
}

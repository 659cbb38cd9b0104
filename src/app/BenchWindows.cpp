#include "app/BenchWindows.h"

BenchWindows::BenchWindows(Clock& clock, Prompt& prompt, const SettingsStore& store, ReceiverPort::PortLister ports)
    : MainForm(clock, prompt, store, std::move(ports)),
      ProxForm(MainForm.HTTP(), prompt, &MainForm),
      UpdateForm(&MainForm),
      UpdateOptionsForm(&MainForm) {
    MainForm.setWindows(&ProxForm, &UpdateOptionsForm);
}

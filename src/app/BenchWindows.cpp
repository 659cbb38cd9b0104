#include "app/BenchWindows.h"

BenchWindows::BenchWindows(Clock& clock, Prompt& prompt, const SettingsStore& store)
    : MainForm(clock, prompt, store),
      ProxForm(MainForm.HTTP(), prompt, &MainForm),
      UpdateForm(&MainForm),
      UpdateOptionsForm(&MainForm) {
    MainForm.setWindows(&ProxForm, &UpdateForm, &UpdateOptionsForm);
}

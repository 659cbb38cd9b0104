// The caster fields' view on the main window: IPMaskEdit, PortEdit, LoginEdit, PasswordEdit,
// MNTEdit and the NTRIP options' edits and check boxes, for the settings store.
#pragma once

#include "platform/CasterSettingsView.h"
#include "app/ControlsByName.h"
#include "platform/SettingsStore.h"

class CasterSettingsControls final : public CasterSettingsView {
public:
    // The control that shows a setting.
    static const char* controlOf(CasterSetting setting);
    // The NTRIP options' check of a stored text, addressed by its field.
    static SettingsStore::OptionCheck optionCheck();

    // `controls` outlives the view.
    explicit CasterSettingsControls(ControlsByName& controls) : controls_(controls) {}

    std::string text(CasterSetting setting) const override { return controls_.text(controlOf(setting)); }
    void setText(CasterSetting setting, std::string_view text) override { controls_.setText(controlOf(setting), text); }
    bool isOn(CasterSetting setting) const override { return controls_.isChecked(controlOf(setting)); }
    void setOn(CasterSetting setting, bool on) override { controls_.setChecked(controlOf(setting), on); }

private:
    ControlsByName& controls_;
};

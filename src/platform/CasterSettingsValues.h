// The caster fields and NTRIP options as plain values, for a front end without a window: what the
// settings store reads is kept here, and what is set here is what the store writes.
#pragma once

#include "platform/CasterSettingsView.h"

#include <map>
#include <string>

class CasterSettingsValues final : public CasterSettingsView {
public:
    std::string text(CasterSetting setting) const override {
        const auto found = texts_.find(setting);
        return found == texts_.end() ? std::string() : found->second;
    }
    void setText(CasterSetting setting, std::string_view text) override { texts_[setting] = std::string(text); }
    bool isOn(CasterSetting setting) const override { return switches_.contains(setting) && switches_.at(setting); }
    void setOn(CasterSetting setting, bool on) override { switches_[setting] = on; }

private:
    std::map<CasterSetting, std::string> texts_;
    std::map<CasterSetting, bool> switches_;
};

// The caster fields and NTRIP options as the settings store reads them from the window and
// writes them back: the five fields of the caster group and the NTRIP options' texts and
// switches, each addressed by what it holds.
#pragma once

#include <string>
#include <string_view>

enum class CasterSetting {
    // Texts.
    Ip,
    Port,
    Login,
    Password,
    Mountpoint,
    GgaPeriod,
    GgaLatitude,
    GgaLongitude,
    GgaHeight,
    TlsPin,
    // Switches.
    Ntrip2,
    Tls,
    SendGga,
    GgaReference,
};

class CasterSettingsView {
public:
    virtual ~CasterSettingsView() = default;

    virtual std::string text(CasterSetting setting) const = 0;
    virtual void setText(CasterSetting setting, std::string_view text) = 0;
    virtual bool isOn(CasterSetting setting) const = 0;
    virtual void setOn(CasterSetting setting, bool on) = 0;
};

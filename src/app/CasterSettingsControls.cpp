/*
 * Ties each caster setting to the main window control that shows it, and supplies the check for
 * texts of stored options. The view's reads and writes in the header all go through controlOf, so
 * a setting's control changes in one place. The check uses no control and keeps no state: its
 * result depends on the field and the text alone.
 */
#include "app/CasterSettingsControls.h"

#include "caster/CertificatePin.h"
#include "caster/NtripOptions.h"

const char* CasterSettingsControls::controlOf(CasterSetting setting) {
    switch (setting) {
        case CasterSetting::Ip:
            return "IPMaskEdit";
        case CasterSetting::Port:
            return "PortEdit";
        case CasterSetting::Login:
            return "LoginEdit";
        case CasterSetting::Password:
            return "PasswordEdit";
        case CasterSetting::Mountpoint:
            return "MNTEdit";
        case CasterSetting::GgaPeriod:
            return "GGAPeriodEdit";
        case CasterSetting::GgaLatitude:
            return "GGALatitudeEdit";
        case CasterSetting::GgaLongitude:
            return "GGALongitudeEdit";
        case CasterSetting::GgaHeight:
            return "GGAHeightEdit";
        case CasterSetting::TlsPin:
            return "TlsPinEdit";
        case CasterSetting::Ntrip2:
            return "Ntrip2CheckBox";
        case CasterSetting::Tls:
            return "TlsCheckBox";
        case CasterSetting::SendGga:
            return "GGACheckBox";
        // Breaks out so that the function ends in a return on every path. With no default label, a
        // compiler can warn about a new setting left without a case; such a value would get this
        // check box's name.
        case CasterSetting::GgaReference:
            break;
    }
    return "GGAReferenceCheckBox";
}

SettingsStore::OptionCheck CasterSettingsControls::optionCheck() {
    return [](CasterSetting field, std::string_view text) -> std::string {
        switch (field) {
            case CasterSetting::GgaPeriod:
                return ggaTextProblem(GgaField::Period, text);
            case CasterSetting::GgaLatitude:
                return ggaTextProblem(GgaField::Latitude, text);
            case CasterSetting::GgaLongitude:
                return ggaTextProblem(GgaField::Longitude, text);
            case CasterSetting::GgaHeight:
                return ggaTextProblem(GgaField::Height, text);
            case CasterSetting::TlsPin: {
                // Receives the parsed pin and is then dropped; only the returned text matters to
                // the caller.
                std::string pin;
                return readCertificatePin(text, pin);
            }
            // Other fields, such as Port or Login, give an empty string whatever the text.
            default:
                return {};
        }
    };
}

// The values the bench keeps between runs under the key path SOFTWARE\Assisted: the five
// caster fields with the caster group's NTRIP options (NTRIP 2.0, the GGA report) and the
// three update options. Per user: on Windows in the registry under
// HKEY_CURRENT_USER, elsewhere in an INI file in the user's configuration folder. The caster
// password is stored protected (see PasswordProtector). Every use opens the store, reads or
// writes, and closes it again.
#pragma once

#include "platform/ControlsByName.h"
#include "platform/DateTime.h"
#include "platform/PasswordProtector.h"

#include <QString>

#include <optional>

struct UpdateOptions {
    std::optional<int> upOptions;   // "UpOptions": automatic checks on (not 0) or off
    std::optional<int> upTerms;     // "UpTerms": how often, item index 0..3
    std::optional<DateTime> upDate; // "UpDate": when the next automatic check is due
};

class SettingsStore {
public:
    // The per-user store and key file in their usual places.
    SettingsStore();
    // A store in the given INI file, with the password key in keyFile.
    SettingsStore(QString iniFile, std::filesystem::path keyFile);

    // Sets IPMaskEdit, PortEdit, LoginEdit, PasswordEdit and MNTEdit, then the NTRIP options,
    // from the values that exist; a missing value leaves its control as it is. False when the
    // store cannot be opened.
    bool LoadCasterSettings(ControlsByName& controls) const;
    // Writes all five caster values and the NTRIP options, empty ones included. False, with nothing written, when the
    // store cannot be written.
    bool SaveCasterSettings(const ControlsByName& controls) const;

    // Values that are absent, or that are not decimal numbers, come back empty.
    UpdateOptions ReadUpdateOptions() const;
    bool WriteUpdateOptions(const UpdateOptions& options) const;

    // Where the values are kept, for the operator's information.
    QString location() const;

private:
    QString iniFile_;  // empty: the platform's native per-user store
    PasswordProtector protector_;
};

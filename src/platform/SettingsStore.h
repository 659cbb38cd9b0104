// The values the bench keeps between runs under the key path SOFTWARE\Assisted: the five
// caster fields with the caster group's NTRIP options (NTRIP 2.0, the GGA report) and the
// update options with the update server's address and release key, and the layout of the bench's
// own windows (size, splitters, columns) under "Layout", and the history of TTFF series' label and
// database connection under "TTFF". Per user: on Windows in the registry
// under HKEY_CURRENT_USER, elsewhere in an INI file in the user's configuration folder. The
// caster password and the database password are stored protected (see PasswordProtector). Every use opens the store,
// reads or writes, and closes it again; the INI file is written whole to a temporary file and renamed into place. No
// exception leaves the store: a failure is reported as a result.
#pragma once

#include "platform/CasterSettingsView.h"
#include "platform/DateTime.h"
#include "platform/OperatorLogView.h"
#include "platform/PasswordProtector.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct UpdateOptions {
    std::optional<int> upOptions;     // "UpOptions": automatic checks on (not 0) or off
    std::optional<int> upTerms;       // "UpTerms": how often, item index 0..3
    std::optional<DateTime> upDate;   // "UpDate": when the next automatic check is due
    std::optional<QString> upServer;  // "UpServer": the update server's base address
    std::optional<QString> upKey;     // "UpKey": the public key update files are signed with, in
                                      // base64; empty for the bench's built-in key
    // "UpAccepted": the newest release version a believed manifest offered; a manifest of an
    // older one is refused as replayed.
    std::optional<QString> upAccepted;
};

// What loading the caster fields found.
struct CasterSettingsLoad {
    bool readable = false;      // false: the store could not be opened or its content is damaged
    bool passwordLost = false;  // a stored password that can no longer be opened came back empty
};

// The history of TTFF series as the bench keeps it: what names the receiver or firmware under test,
// and where the series go. The URL is kept as given, so it must come without a password: the
// password is kept apart, protected.
struct TtffHistorySettings {
    std::string label;             // "TTFF\Label"
    std::string databaseUrl;       // "TTFF\Database": a PostgreSQL URL, empty for the per-user SQLite file
    std::string databasePassword;  // "TTFF\DatabasePassword"
    bool passwordLost = false;     // a stored password that can no longer be opened came back empty
};

class SettingsStore {
public:
    // The per-user store and key file in their usual places.
    SettingsStore();
    // A store in the given INI file, with the password key in keyFile.
    SettingsStore(QString iniFile, std::filesystem::path keyFile);

    // What is wrong with a stored option text for its field, empty when it may be shown.
    using OptionCheck = std::function<std::string(CasterSetting field, std::string_view text)>;

    // Sets the address, port, login, password and mountpoint fields, then the NTRIP options,
    // from the values that exist and can be read; a missing value leaves its field as it is.
    // A password key that cannot be used is replaced by a new one, with a line in the operator
    // log; a protected password that cannot be opened then empties the password field and is
    // reported as lost. An option text that is not empty and that `check` refuses (a file edited by hand,
    // a value of an earlier release) is not used either: its field keeps its default and the
    // log says why.
    CasterSettingsLoad LoadCasterSettings(CasterSettingsView& fields, OperatorLogView& log,
                                          const OptionCheck& check = {}) const;
    // Writes all five caster values and the NTRIP options, empty ones included. False when the
    // values could not be written (a damaged file that was replaced by the new values counts as
    // written).
    bool SaveCasterSettings(const CasterSettingsView& fields) const;

    // Values that are absent, or that are not decimal numbers, come back empty.
    UpdateOptions ReadUpdateOptions() const;
    bool WriteUpdateOptions(const UpdateOptions& options) const;

    // The values that exist and can be read; absent ones come back empty. A password key that
    // cannot be used is replaced as the caster fields' load does it, with its line in `log`.
    TtffHistorySettings readTtffHistory(OperatorLogView& log) const;
    // Writes the label alone, when a series takes it.
    bool writeTtffLabel(const std::string& label) const;
    // Writes the URL (which holds no password) and the password, protected, together.
    bool writeTtffDatabase(const std::string& url, const std::string& password) const;

    // A window's saved layout (Qt's opaque state bytes) under Layout\<window>; empty when none.
    QByteArray ReadWindowLayout(const QString& window) const;
    bool WriteWindowLayout(const QString& window, const QByteArray& layout) const;

    // Where the values are kept, for the operator's information.
    QString location() const;

private:
    UpdateOptions readUpdateOptions() const;
    bool writeUpdateOptions(const UpdateOptions& options) const;

    QString iniFile_;  // empty: the platform's native per-user store
    PasswordProtector protector_;
};

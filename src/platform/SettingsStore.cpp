#include "platform/SettingsStore.h"

#include "platform/PeerText.h"
#include "platform/PrivateFile.h"
#include "platform/PrivateFolder.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace {

// A stored value and the field it holds.
struct StoredField {
    const char* value;
    CasterSetting field;
};

// Read in this order.
const StoredField kCasterFields[] = {
    {"IP", CasterSetting::Ip},
    {"Port", CasterSetting::Port},
    {"Login", CasterSetting::Login},
    {"Password", CasterSetting::Password},
    {"Mountpoint", CasterSetting::Mountpoint},
};
// Written in this order.
const int kWriteOrder[] = {1, 0, 2, 3, 4};

// The caster group's NTRIP options, kept with the caster fields: texts as typed, check boxes
// as "1" or "0". Read and written after the five fields.
const StoredField kOptionTexts[] = {
    {"GGAPeriod", CasterSetting::GgaPeriod},
    {"GGALatitude", CasterSetting::GgaLatitude},
    {"GGALongitude", CasterSetting::GgaLongitude},
    {"GGAHeight", CasterSetting::GgaHeight},
    {"TLSPin", CasterSetting::TlsPin},
};
const StoredField kOptionSwitches[] = {
    {"Ntrip2", CasterSetting::Ntrip2},
    {"SendGGA", CasterSetting::SendGga},
    {"GGAReference", CasterSetting::GgaReference},
    {"TLS", CasterSetting::Tls},
};

bool isPassword(const char* value) { return std::strcmp(value, "Password") == 0; }

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/OrvixSatProbe");
}

std::optional<int> asNumber(const QVariant& value) {
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore()
    : SettingsStore(
#ifdef Q_OS_WIN
          QString(),
#else
          configFolder() + QStringLiteral("/settings.ini"),
#endif
          std::filesystem::path(configFolder().toStdString()) / "password.key") {
}

SettingsStore::SettingsStore(QString iniFile, std::filesystem::path keyFile)
    : iniFile_(std::move(iniFile)), protector_(std::move(keyFile)) {}

QString SettingsStore::location() const {
    return iniFile_.isEmpty() ? QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Assisted") : iniFile_;
}

namespace {

// Opens the key SOFTWARE\Assisted for one use.
std::unique_ptr<QSettings> openKey(const QString& iniFile) {
    std::unique_ptr<QSettings> settings;
    if (iniFile.isEmpty()) {
        settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Assisted"),
                                               QSettings::NativeFormat);
    } else {
        settings = std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
        settings->beginGroup(QStringLiteral("SOFTWARE/Assisted"));
    }
    return settings;
}

// An INI file that exists must be a readable file; one that does not exist yet is a first run.
bool readable(const QString& iniFile) {
    if (iniFile.isEmpty()) return true;
    const QFileInfo info(iniFile);
    return !info.exists() || (info.isFile() && info.isReadable());
}

std::unique_ptr<QSettings> openForReading(const QString& iniFile) {
    if (!readable(iniFile)) return nullptr;
    auto key = openKey(iniFile);
    return key->status() == QSettings::NoError ? std::move(key) : nullptr;
}

// A file that opens but does not parse as a whole (random bytes, a cut-off write of some other
// program) only shows as a format error once every section is looked at.
bool damaged(QSettings& key) {
    if (key.group().isEmpty()) return false;
    const QString group = key.group();
    key.endGroup();
    key.allKeys();
    key.beginGroup(group);
    return key.status() == QSettings::FormatError;
}

// The INI file and its folder are the user's alone (0600 and 0700): the file holds the login,
// the caster and the position. A missing file is created empty and private before the store
// writes it, since the store's write (a temporary file renamed into place) takes the permissions
// of the file it replaces, and would make a new one as open as the umask allows. The owner's
// rights are noted so that the write cannot widen them: it sets what the writing user may do,
// which for root is everything.
struct PrivateWrite {
    std::filesystem::path file;
    std::filesystem::perms ownerRights = std::filesystem::perms::unknown;  // unknown: not a plain file of ours
};

std::optional<PrivateWrite> makePrivate(const QString& iniFile) {
    PrivateWrite write{QFileInfo(iniFile).absoluteFilePath().toStdString()};
    if (makePrivateFolder(write.file.parent_path())) return std::nullopt;
    const PrivateFile created(write.file, PrivateFile::Mode::CreateNew);
    if (!created.isOpen() && created.error() != EEXIST) return std::nullopt;
    PrivateFile::KeepPrivate(write.file);
    std::error_code error;
    const auto status = std::filesystem::symlink_status(write.file, error);
    if (!error && status.type() == std::filesystem::file_type::regular) write.ownerRights = status.permissions();
    return write;
}

// A damaged file is no reason not to write: the new values replace it.
std::unique_ptr<QSettings> openForWriting(const QString& iniFile, std::optional<PrivateWrite>& write) {
    if (!readable(iniFile)) return nullptr;
    if (!iniFile.isEmpty() && !(write = makePrivate(iniFile))) return nullptr;
    auto key = openKey(iniFile);
    if (!key->isWritable() || key->status() == QSettings::AccessError) return nullptr;
    key->setAtomicSyncRequired(true);  // temporary file and rename, never a half-written file
    return key;
}

// Writing failed only when the file could not be written; a format error at this point is the
// old content that the write has just replaced.
bool closeAfterWriting(QSettings& key, const std::optional<PrivateWrite>& write) {
    key.sync();
    if (write && write->ownerRights != std::filesystem::perms::unknown) {
        std::error_code error;
        if (std::filesystem::symlink_status(write->file, error).permissions() != write->ownerRights)
            std::filesystem::permissions(write->file, write->ownerRights, error);
    }
    return key.status() != QSettings::AccessError;
}

// Runs one use of the store; an exception from below ends that use with its failure result.
template <class Result, class Use>
Result guarded(Result failure, Use&& use) {
    try {
        return use();
    } catch (...) {
        return failure;
    }
}

std::string keyLine(const std::filesystem::path& keyFile, const std::string& problem,
                    const std::optional<std::string>& renewFailure) {
    const std::string line = "Password key " + keyFile.string() + " cannot be used (" + problem + ")";
    return renewFailure ? line + " and cannot be replaced: " + *renewFailure : line + ": a new key is made";
}

// The key is checked whenever it matters: a protected value to open, or a key file that is there
// (and will protect the next save). One that cannot be used is replaced, and the log says so.
void checkKey(const PasswordProtector& protector, const std::string& stored, OperatorLogView& log) {
    std::error_code error;
    const bool keyWanted =
        PasswordProtector::isProtected(stored) ||
        std::filesystem::symlink_status(protector.keyFile(), error).type() != std::filesystem::file_type::not_found;
    if (!keyWanted) return;
    if (const auto problem = protector.keyProblem())
        log.appendLog(keyLine(protector.keyFile(), *problem, protector.renewKey()));
}

// The TTFF history's values, in a group of their own.
const QString kTtffLabel = QStringLiteral("TTFF/Label");
const QString kTtffDatabase = QStringLiteral("TTFF/Database");
const QString kTtffDatabasePassword = QStringLiteral("TTFF/DatabasePassword");

}  // namespace

CasterSettingsLoad SettingsStore::LoadCasterSettings(CasterSettingsView& fields, OperatorLogView& log,
                                                     const OptionCheck& check) const {
    return guarded(CasterSettingsLoad{}, [&] {
        CasterSettingsLoad result;
        const auto key = openForReading(iniFile_);
        if (!key) return result;
        result.readable = !damaged(*key);
        checkKey(protector_, key->value(QStringLiteral("Password")).toString().toStdString(), log);
        for (const auto& [value, field] : kCasterFields) {
            if (!key->contains(QLatin1String(value))) continue;
            std::string text = key->value(QLatin1String(value)).toString().toStdString();
            if (isPassword(value)) {
                const auto password = protector_.unprotect(text);
                if (!password) {
                    fields.setText(field, "");
                    result.passwordLost = true;
                    continue;
                }
                text = *password;
            }
            fields.setText(field, text);
        }
        for (const auto& [value, field] : kOptionTexts) {
            if (!key->contains(QLatin1String(value))) continue;
            const std::string text = key->value(QLatin1String(value)).toString().toStdString();
            if (const std::string problem = check && !text.empty() ? check(field, text) : std::string();
                !problem.empty()) {
                // The file is the user's, but what it holds is shown as any outside text is.
                log.appendLog(
                    printableText("Stored value " + std::string(value) + " \"" + text + "\" is not used: " + problem));
                continue;
            }
            fields.setText(field, text);
        }
        for (const auto& [value, field] : kOptionSwitches)
            if (key->contains(QLatin1String(value)))
                fields.setOn(field, key->value(QLatin1String(value)).toString() == QLatin1String("1"));
        return result;
    });
}

bool SettingsStore::SaveCasterSettings(const CasterSettingsView& fields) const {
    return guarded(false, [&] {
        std::optional<PrivateWrite> write;
        const auto key = openForWriting(iniFile_, write);
        if (!key) return false;
        const auto password = protector_.protect(fields.text(CasterSetting::Password));
        if (!password) return false;
        for (const int field : kWriteOrder) {
            const auto& [value, setting] = kCasterFields[field];
            const std::string text = isPassword(value) ? *password : fields.text(setting);
            key->setValue(QLatin1String(value), QString::fromStdString(text));
        }
        for (const auto& [value, setting] : kOptionTexts)
            key->setValue(QLatin1String(value), QString::fromStdString(fields.text(setting)));
        for (const auto& [value, setting] : kOptionSwitches)
            key->setValue(QLatin1String(value), fields.isOn(setting) ? QStringLiteral("1") : QStringLiteral("0"));
        return closeAfterWriting(*key, write);
    });
}

UpdateOptions SettingsStore::ReadUpdateOptions() const {
    return guarded(UpdateOptions{}, [&] { return readUpdateOptions(); });
}

bool SettingsStore::WriteUpdateOptions(const UpdateOptions& options) const {
    return guarded(false, [&] { return writeUpdateOptions(options); });
}

UpdateOptions SettingsStore::readUpdateOptions() const {
    UpdateOptions options;
    const auto key = openForReading(iniFile_);
    if (!key) return options;
    if (key->contains(QStringLiteral("UpOptions")))
        options.upOptions = asNumber(key->value(QStringLiteral("UpOptions")));
    if (key->contains(QStringLiteral("UpTerms"))) options.upTerms = asNumber(key->value(QStringLiteral("UpTerms")));
    if (key->contains(QStringLiteral("UpDate"))) {
        // Eight raw bytes of a double: days since 1899-12-30, the time of day as fraction.
        const QByteArray bytes = key->value(QStringLiteral("UpDate")).toByteArray();
        if (bytes.size() == sizeof(double)) {
            double value = 0;
            std::memcpy(&value, bytes.constData(), sizeof value);
            options.upDate = value;
        }
    }
    if (key->contains(QStringLiteral("UpServer"))) options.upServer = key->value(QStringLiteral("UpServer")).toString();
    if (key->contains(QStringLiteral("UpKey"))) options.upKey = key->value(QStringLiteral("UpKey")).toString();
    if (key->contains(QStringLiteral("UpAccepted")))
        options.upAccepted = key->value(QStringLiteral("UpAccepted")).toString();
    return options;
}

bool SettingsStore::writeUpdateOptions(const UpdateOptions& options) const {
    std::optional<PrivateWrite> write;
    const auto key = openForWriting(iniFile_, write);
    if (!key) return false;
    if (options.upOptions) key->setValue(QStringLiteral("UpOptions"), QString::number(*options.upOptions));
    if (options.upTerms) key->setValue(QStringLiteral("UpTerms"), QString::number(*options.upTerms));
    if (options.upDate) {
        const double value = *options.upDate;
        key->setValue(QStringLiteral("UpDate"), QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    }
    if (options.upServer) key->setValue(QStringLiteral("UpServer"), *options.upServer);
    if (options.upKey) key->setValue(QStringLiteral("UpKey"), *options.upKey);
    if (options.upAccepted) key->setValue(QStringLiteral("UpAccepted"), *options.upAccepted);
    return closeAfterWriting(*key, write);
}

TtffHistorySettings SettingsStore::readTtffHistory(OperatorLogView& log) const {
    return guarded(TtffHistorySettings{}, [&] {
        TtffHistorySettings settings;
        const auto key = openForReading(iniFile_);
        if (!key) return settings;
        settings.label = key->value(kTtffLabel).toString().toStdString();
        settings.databaseUrl = key->value(kTtffDatabase).toString().toStdString();
        if (!key->contains(kTtffDatabasePassword)) return settings;
        const std::string stored = key->value(kTtffDatabasePassword).toString().toStdString();
        checkKey(protector_, stored, log);
        const auto password = protector_.unprotect(stored);
        settings.passwordLost = !password;
        settings.databasePassword = password.value_or(std::string());
        return settings;
    });
}

bool SettingsStore::writeTtffLabel(const std::string& label) const {
    return guarded(false, [&] {
        std::optional<PrivateWrite> write;
        const auto key = openForWriting(iniFile_, write);
        if (!key) return false;
        key->setValue(kTtffLabel, QString::fromStdString(label));
        return closeAfterWriting(*key, write);
    });
}

bool SettingsStore::writeTtffDatabase(const std::string& url, const std::string& password) const {
    return guarded(false, [&] {
        std::optional<PrivateWrite> write;
        const auto key = openForWriting(iniFile_, write);
        if (!key) return false;
        const auto stored = protector_.protect(password);
        if (!stored) return false;
        key->setValue(kTtffDatabase, QString::fromStdString(url));
        key->setValue(kTtffDatabasePassword, QString::fromStdString(*stored));
        return closeAfterWriting(*key, write);
    });
}

QByteArray SettingsStore::ReadWindowLayout(const QString& window) const {
    return guarded(QByteArray(), [&] {
        const auto key = openForReading(iniFile_);
        return key ? key->value(QStringLiteral("Layout/") + window).toByteArray() : QByteArray();
    });
}

bool SettingsStore::WriteWindowLayout(const QString& window, const QByteArray& layout) const {
    return guarded(false, [&] {
        std::optional<PrivateWrite> write;
        const auto key = openForWriting(iniFile_, write);
        if (!key) return false;
        key->setValue(QStringLiteral("Layout/") + window, layout);
        return closeAfterWriting(*key, write);
    });
}

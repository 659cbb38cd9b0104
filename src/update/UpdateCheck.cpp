#include "update/UpdateCheck.h"

#include "update/UpdateSchedule.h"
#include "update/UpdateServer.h"

#include <QFile>

namespace {
// The version line is at most this long; nothing after it matters.
constexpr qint64 kVersionTextRead = 79;
// What is kept of the version text: ample for its line, and all a server that sends without
// end gets to write.
constexpr qint64 kVersionTextKept = 4 * 1024;
}  // namespace

UpdateCheck::UpdateCheck(const HttpProxy& proxy, Prompt& prompt, UpdateFolders folders)
    : prompt_(prompt), folders_(std::move(folders)), fetch_(proxy, log_) {}

bool UpdateCheck::FetchVersionFile(const QString& base, std::function<void(bool ok)> done) {
    if (busy()) return false;
    server_ = base.trimmed();
    const HttpDownload::Request request{
        updateServerUrl(server_, kVersionTextPath), folders_.versionFile(), "text/html, */*", {}, kVersionTextKept,
        HttpDownload::Request::Beyond::KeepStart};
    signatureRefused_ = false;
    return fetch_.start(request, key_, {}, [this, done = std::move(done)](SignedDownload::Outcome outcome) {
        const bool ok = outcome == SignedDownload::Outcome::Done;
        signatureRefused_ = outcome == SignedDownload::Outcome::SignatureRefused;
        // A version text from an earlier fetch must not stand for this one.
        if (!ok) QFile::remove(folders_.versionFile());
        done(ok);
    });
}

OfferedVersion UpdateCheck::OfferedVersionIsNewer() const {
    QFile file(folders_.versionFile());
    if (!file.open(QIODevice::ReadOnly)) return OfferedVersion::NoFile;
    const QByteArray text = file.read(kVersionTextRead);
    return compareOfferedVersion(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

bool UpdateCheck::AskToDownload() { return prompt_.question("Доступна новая версия! Скачать?", "New version enabled"); }

void UpdateCheck::StartupUpdateCheck(const UpdateOptions& options, DateTime now, std::function<void()> answered) {
    startupAnswer_ = UpdateOfferAnswer::NotAsked;
    if (!startupCheckIsDue(options.upOptions, options.upDate, now)) return;
    if (!options.upServer || options.upServer->trimmed().isEmpty()) return;
    const std::optional<ReleaseKey> key = releaseKeyFromSetting(options.upKey.value_or(QString()).toStdString());
    if (!key) {
        if (log_) log_("Update: the stored release key (UpKey) is not a key; no check");
        return;
    }
    key_ = *key;
    FetchVersionFile(*options.upServer, [this, answered = std::move(answered)](bool ok) {
        // At start-up a failed fetch and a version that is not newer stay silent.
        if (ok && OfferedVersionIsNewer() == OfferedVersion::Newer)
            startupAnswer_ = AskToDownload() ? UpdateOfferAnswer::Yes : UpdateOfferAnswer::No;
        answered();
    });
}

void UpdateCheck::ManualUpdateCheck(const QString& base, const QString& keySetting, std::function<void()> accepted) {
    if (busy()) return;
    if (base.trimmed().isEmpty()) {
        prompt_.message("Сервер обновлений не задан");
        return;
    }
    const std::optional<ReleaseKey> key = releaseKeyFromSetting(keySetting.toStdString());
    if (!key) {
        prompt_.message(kKeyNotRecognised);
        return;
    }
    key_ = *key;
    FetchVersionFile(base, [this, accepted = std::move(accepted)](bool ok) {
        if (!ok) {
            prompt_.message(signatureRefused_ ? SignedDownload::kRefusedMessage
                                              : "Сервер для обновлений временно недоступен!Попробуйте позже");
            return;
        }
        switch (OfferedVersionIsNewer()) {
            case OfferedVersion::NoFile:
                return;
            case OfferedVersion::NotRecognised:
                prompt_.message("Ответ сервера обновлений не распознан");
                return;
            case OfferedVersion::NotNewer:
                prompt_.message("Запущена более новая или эквивалентная версия");
                return;
            case OfferedVersion::Newer:
                if (AskToDownload()) accepted();
                return;
        }
    });
}

void UpdateCheck::ActOnStartupAnswer(const std::function<void()>& showUpdateWindow) {
    if (busy()) return;
    if (startupAnswer_ == UpdateOfferAnswer::Yes && !updateWindowShown_) {
        updateWindowShown_ = true;
        showUpdateWindow();
        return;
    }
    DeleteVersionFile();
}

void UpdateCheck::DeleteVersionFile() {
    if (!busy()) QFile::remove(folders_.versionFile());
}

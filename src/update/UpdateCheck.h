// The update check: fetches the update server's signed release manifest and offers a newer
// release to the operator, at start-up when it is due and on the operator's demand from the
// options window. The manifest is believed only when ManifestCheck does: signed by the release
// key, current, and not older than the newest version this bench accepted before (kept in the
// settings store as "UpAccepted"). A believed manifest is kept in memory for the download; the
// bench writes no version file. Runs on the window's events; while one check runs, another is
// refused.
#pragma once

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/ProxySettings.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "update/HttpDownload.h"
#include "update/ManifestCheck.h"
#include "update/ReleaseKey.h"
#include "update/UpdateFolders.h"

#include <functional>
#include <optional>
#include <string_view>

// The operator's answer to the start-up offer.
enum class UpdateOfferAnswer { NotAsked, Yes, No };

// What the believed manifest offers against the running version.
enum class OfferedVersion { NoManifest, Newer, NotNewer };

class UpdateCheck {
public:
    // How a manifest fetch ended.
    enum class Fetch { Current, Failed, SignatureRefused, NotRecognised, Expired, Older };
    using Log = std::function<void(std::string_view line)>;

    static constexpr const char* kKeyNotRecognised = "Ключ подписи обновлений не распознан";
    static constexpr const char* kUnavailable = "Сервер для обновлений временно недоступен!Попробуйте позже";
    static constexpr const char* kSignatureRefused = "Подпись обновления не прошла проверку";
    static constexpr const char* kNotRecognised = "Ответ сервера обновлений не распознан";

    UpdateCheck(const std::optional<Proxy>& proxy, Prompt& prompt, UpdateFolders folders, const SettingsStore& store,
                const Clock& clock);

    bool busy() const { return transfer_.busy(); }
    // Where the update's log lines go (refusals, failed fetches, the release key in use); none
    // when empty.
    void setLog(Log log) { log_ = std::move(log); }
    const Log& log() const { return log_; }
    // The key the manifest is checked with; the built-in key until set. The check on demand and
    // the start-up check set it from their settings.
    void setReleaseKey(const ReleaseKey& key) { key_ = key; }
    const ReleaseKey& releaseKey() const { return key_; }
    const UpdateFolders& folders() const { return folders_; }
    // The base address of the server the manifest came from.
    const QString& server() const { return server_; }

    // Fetches the manifest and its signature from the server at `base` and judges them; `done`
    // gets how that ended. Only a current manifest is kept; any other outcome forgets the one
    // kept before. False, with nothing started, while a check runs.
    bool FetchManifest(const QString& base, std::function<void(Fetch)> done);
    // The manifest of the last fetch when it was believed and not forgotten since.
    const std::optional<ReleaseManifest>& manifest() const { return manifest_; }
    OfferedVersion OfferedVersionIsNewer() const;

    // The start-up decision on the stored options: says in the log once when the stored key is
    // not the built-in one; when automatic checks are on, their due date has come, a server is
    // set and the stored key (none: the built-in one) is a key, fetches the manifest and, for a
    // newer version, asks the operator. Failures do not ask; an expired or replayed manifest is
    // told in the log. `answered` runs once that check has ended, whatever its outcome; it is not
    // run when no check starts.
    void StartupUpdateCheck(const UpdateOptions& options, DateTime now, std::function<void()> answered);
    UpdateOfferAnswer startupAnswer() const { return startupAnswer_; }

    // The options window's "Проверить обновления" for the server at `base`, checked with the key
    // `keySetting` names (empty: the built-in one): says what it found; `accepted` runs when the
    // operator takes a newer version. Does nothing while a check runs.
    void ManualUpdateCheck(const QString& base, const QString& keySetting, std::function<void()> accepted);

    // The main window's activation: a start-up offer the operator took shows the update window,
    // once; otherwise the manifest is forgotten. Nothing happens while a check runs: its end
    // comes back here. No file is touched.
    void ActOnStartupAnswer(const std::function<void()>& showUpdateWindow);

    // Forgets the kept manifest, unless a check is fetching one.
    void ForgetManifest();

private:
    void fetchSignature(QUrl manifestUrl, std::function<void(Fetch)> done);
    Fetch judge(const QUrl& manifestUrl, const QByteArray& text, const QByteArray& signature);
    // A sink that gathers the body in received_.
    HttpDownload::Sink keepReceived();
    void logLine(const std::string& line) const;
    bool AskToDownload();
    // What the options window's check tells the operator of a fetch that found nothing to offer.
    std::string refusalMessage(Fetch fetch) const;
    std::optional<ReleaseVersion> newestAccepted() const;

    Prompt& prompt_;
    UpdateFolders folders_;
    const SettingsStore& store_;
    const Clock& clock_;
    Log log_;
    HttpDownload transfer_;
    ReleaseKey key_ = builtInReleaseKey();
    QString server_;
    QByteArray received_;
    std::optional<ReleaseManifest> manifest_;
    std::optional<ReleaseManifest> refused_;  // the last fetch's manifest when signed but expired or older
    UpdateOfferAnswer startupAnswer_ = UpdateOfferAnswer::NotAsked;
    bool updateWindowShown_ = false;
};

// The update check: fetches the update server's version text into the version file and offers
// a newer release to the operator, at start-up when it is due and on the operator's demand from
// the options window. The version text is signed: one whose signature is not the release key's
// is deleted and offers nothing. Runs on the window's events; while one check runs, another is
// refused.
#pragma once

#include "platform/DateTime.h"
#include "platform/HttpProxy.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "update/ReleaseKey.h"
#include "update/SignedDownload.h"
#include "update/UpdateFolders.h"
#include "update/VersionText.h"

#include <functional>

// The operator's answer to the start-up offer.
enum class UpdateOfferAnswer { NotAsked, Yes, No };

class UpdateCheck {
public:
    static constexpr const char* kKeyNotRecognised = "Ключ подписи обновлений не распознан";

    UpdateCheck(const HttpProxy& proxy, Prompt& prompt, UpdateFolders folders);

    bool busy() const { return fetch_.busy(); }
    // Where the update's log lines go (refused signatures and redirects); none when empty.
    void setLog(SignedDownload::Log log) { log_ = std::move(log); }
    const SignedDownload::Log& log() const { return log_; }
    // The key the version text and the release are checked with; the built-in key until set.
    // The check on demand and the start-up check set it from their settings.
    void setReleaseKey(const ReleaseKey& key) { key_ = key; }
    const ReleaseKey& releaseKey() const { return key_; }
    const UpdateFolders& folders() const { return folders_; }
    // The base address of the server the version file came from.
    const QString& server() const { return server_; }

    // Downloads the version text from the server at `base` into the version file; `done` gets
    // whether that worked: the text was received and its signature is the release key's. A
    // failed fetch leaves no version file. False, with nothing started, while a check runs.
    bool FetchVersionFile(const QString& base, std::function<void(bool ok)> done);
    // Whether the last fetch failed for the version text's signature.
    bool signatureRefused() const { return signatureRefused_; }
    // Reads the version file and compares the version it offers with the running one.
    OfferedVersion OfferedVersionIsNewer() const;

    // The start-up decision on the stored options: when automatic checks are on, their due date
    // has come, a server is set and the stored key (none: the built-in one) is a key, fetches
    // the version text and, for a newer version, asks the operator. `answered` runs once that
    // check has ended, whatever its outcome; it is not run when no check starts.
    void StartupUpdateCheck(const UpdateOptions& options, DateTime now, std::function<void()> answered);
    UpdateOfferAnswer startupAnswer() const { return startupAnswer_; }

    // The options window's "Проверить обновления" for the server at `base`, checked with the key
    // `keySetting` names (empty: the built-in one): says what it found; `accepted` runs when the
    // operator takes a newer version. Does nothing while a check runs.
    void ManualUpdateCheck(const QString& base, const QString& keySetting, std::function<void()> accepted);

    // The main window's activation: a start-up offer the operator took shows the update window,
    // once; otherwise the version file is removed. Nothing happens while a check runs: its end
    // comes back here.
    void ActOnStartupAnswer(const std::function<void()>& showUpdateWindow);

    // Removes the version file, unless a check is writing it.
    void DeleteVersionFile();

private:
    bool AskToDownload();

    Prompt& prompt_;
    UpdateFolders folders_;
    SignedDownload::Log log_;
    SignedDownload fetch_;
    ReleaseKey key_ = builtInReleaseKey();
    QString server_;
    bool signatureRefused_ = false;
    UpdateOfferAnswer startupAnswer_ = UpdateOfferAnswer::NotAsked;
    bool updateWindowShown_ = false;
};

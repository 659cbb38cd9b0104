// The update check: fetches the update server's version text into the version file and offers
// a newer release to the operator, at start-up when it is due and on the operator's demand from
// the options window. Runs on the window's events; while one check runs, another is refused.
#pragma once

#include "platform/DateTime.h"
#include "platform/HttpProxy.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "update/HttpDownload.h"
#include "update/UpdateFolders.h"
#include "update/VersionText.h"

#include <functional>

// The operator's answer to the start-up offer.
enum class UpdateOfferAnswer { NotAsked, Yes, No };

class UpdateCheck {
public:
    UpdateCheck(const HttpProxy& proxy, Prompt& prompt, UpdateFolders folders);

    bool busy() const { return fetch_.busy(); }
    const UpdateFolders& folders() const { return folders_; }
    // The base address of the server the version file came from.
    const QString& server() const { return server_; }

    // Downloads the version text from the server at `base` into the version file; `done` gets
    // whether that worked. A failed fetch leaves no version file. False, with nothing started,
    // while a check runs.
    bool FetchVersionFile(const QString& base, std::function<void(bool ok)> done);
    // Reads the version file and compares the version it offers with the running one.
    OfferedVersion OfferedVersionIsNewer() const;

    // The start-up decision on the stored options: when automatic checks are on, their due date
    // has come and a server is set, fetches the version text and, for a newer version, asks the
    // operator. `answered` runs once that check has ended, whatever its outcome; it is not run
    // when no check starts.
    void StartupUpdateCheck(const UpdateOptions& options, DateTime now, std::function<void()> answered);
    UpdateOfferAnswer startupAnswer() const { return startupAnswer_; }

    // The options window's "Проверить обновления" for the server at `base`: says what it found;
    // `accepted` runs when the operator takes a newer version. Does nothing while a check runs.
    void ManualUpdateCheck(const QString& base, std::function<void()> accepted);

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
    HttpDownload fetch_;
    QString server_;
    UpdateOfferAnswer startupAnswer_ = UpdateOfferAnswer::NotAsked;
    bool updateWindowShown_ = false;
};

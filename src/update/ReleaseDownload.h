// The download of an accepted release: names the archive after the version file's text,
// downloads it and its signature from the update server through the same proxy as the check,
// tells the operator how it went, removes the version file and, only when the archive came
// whole and its signature is the release key's (the key the version text was checked with),
// opens it with the desktop's handler.
#pragma once

#include "platform/HttpProxy.h"
#include "platform/Prompt.h"
#include "update/SignedDownload.h"
#include "update/UpdateCheck.h"

#include <QString>

#include <functional>

class ReleaseDownload {
public:
    // The largest archive taken. A release of the bench (the program with the Qt libraries it
    // brings, packed) is some tens of megabytes; 256 MiB leaves it room to grow several times
    // over, while a server that sends without end cannot fill the operator's disk.
    static constexpr qint64 kArchiveLimit = 256LL * 1024 * 1024;
    static constexpr const char* kTooLargeMessage = "Невозможно получить новую версию: файл больше 256 МБ";

    // Opens a downloaded archive; the desktop's handler for it, or a stand-in in tests.
    using ArchiveOpener = std::function<void(const QString& archive)>;
    static ArchiveOpener DesktopOpener();

    ReleaseDownload(const HttpProxy& proxy, Prompt& prompt, UpdateCheck& check, ArchiveOpener opener);

    // Starts the download named by the version file. `progress` follows it; `finished` gets its
    // outcome before the operator is told. False, with nothing started, when there is no version
    // file or a download runs already.
    bool Start(HttpDownload::Progress progress, std::function<void(bool ok)> finished);
    bool busy() const { return transfer_.busy(); }
    // Ends a running download as failed.
    void Abort() { transfer_.abort(); }
    // The archive of the last download started.
    const QString& archive() const { return archive_; }

private:
    Prompt& prompt_;
    UpdateCheck& check_;
    ArchiveOpener opener_;
    SignedDownload transfer_;
    QString archive_;
};

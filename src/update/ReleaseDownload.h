// The download of an accepted release: fetches the archive the believed manifest names from the
// update server, through the same proxy as the check, into a staged file beside its final name
// "OrvixSatProbe<version>.zip", and gives it that name only when its size and SHA-256 are the
// manifest's. An archive that is not the manifest's is removed, and an earlier archive of the same
// name stays as it was. Then it tells the operator how it went, forgets the manifest and, on
// success, opens the archive with the desktop's handler.
#pragma once

#include "platform/ProxySettings.h"
#include "platform/Prompt.h"
#include "update/HttpDownload.h"
#include "update/StagedFile.h"
#include "update/UpdateCheck.h"

#include <QString>

#include <functional>
#include <memory>

class ReleaseDownload {
public:
    // The largest archive taken. A release of the bench (the program with the Qt libraries it
    // brings, packed) is some tens of megabytes; 256 MiB leaves it room to grow several times
    // over, while a server that sends without end cannot fill the operator's disk.
    static constexpr qint64 kArchiveLimit = 256LL * 1024 * 1024;
    static constexpr const char* kTooLargeMessage = "Невозможно получить новую версию: файл больше 256 МБ";
    static constexpr const char* kFailedMessage = "Невозможно получить новую версию";
    static constexpr const char* kDoneMessage = "Новая версия получена успешно";
    static constexpr const char* kRefusedMessage =
        "Архив обновления не совпадает с подписанными сведениями: файл удален";

    // Opens a downloaded archive; the desktop's handler for it, or a stand-in in tests.
    using ArchiveOpener = std::function<void(const QString& archive)>;
    static ArchiveOpener DesktopOpener();

    ReleaseDownload(const std::optional<Proxy>& proxy, Prompt& prompt, UpdateCheck& check, ArchiveOpener opener);

    // Starts the download the believed manifest names. `progress` follows it; `finished` gets its
    // outcome before the operator is told. False, with nothing started, when there is no
    // believed manifest or a download runs already.
    bool Start(HttpDownload::Progress progress, std::function<void(bool ok)> finished);
    bool busy() const { return transfer_.busy(); }
    // Ends a running download as failed.
    void Abort() { transfer_.abort(); }
    // The archive's final name of the last download started.
    const QString& archive() const { return archive_; }

private:
    enum class Outcome { Done, Failed, TooLarge, Refused };
    // Whether the staged archive is the manifest's; why not, for the log, when it is not.
    std::string mismatch(const ReleaseManifest& manifest) const;
    void finish(Outcome outcome, const std::function<void(bool ok)>& finished);
    void logLine(const std::string& line) const;

    Prompt& prompt_;
    UpdateCheck& check_;
    ArchiveOpener opener_;
    HttpDownload transfer_;
    std::unique_ptr<StagedFile> staged_;
    QString archive_;
};

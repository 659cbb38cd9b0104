#include "update/ReleaseDownload.h"

#include "update/UpdateServer.h"
#include "update/VersionText.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace {
// The archive's name needs only the start of the version line.
constexpr qint64 kVersionTextRead = 79;
}  // namespace

ReleaseDownload::ArchiveOpener ReleaseDownload::DesktopOpener() {
    return [](const QString& archive) { QDesktopServices::openUrl(QUrl::fromLocalFile(archive)); };
}

ReleaseDownload::ReleaseDownload(const HttpProxy& proxy, Prompt& prompt, UpdateCheck& check, ArchiveOpener opener)
    : prompt_(prompt), check_(check), opener_(std::move(opener)), transfer_(proxy, check.log()) {}

bool ReleaseDownload::Start(HttpDownload::Progress progress, std::function<void(bool ok)> finished) {
    if (busy()) return false;
    QFile versionFile(check_.folders().versionFile());
    if (!versionFile.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = versionFile.read(kVersionTextRead);
    versionFile.close();

    archive_ = check_.folders().archiveFolder() + QLatin1Char('/') +
               QString::fromStdString(
                   archiveFileName(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
    const HttpDownload::Request request{updateServerUrl(check_.server(), kReleaseArchivePath),
                                        archive_,
                                        {},
                                        "MY AGENT",
                                        kArchiveLimit,
                                        HttpDownload::Request::Beyond::Refuse};
    return transfer_.start(request, check_.releaseKey(), std::move(progress),
                           [this, finished = std::move(finished)](SignedDownload::Outcome outcome) {
                               const bool ok = outcome == SignedDownload::Outcome::Done;
                               finished(ok);
                               switch (outcome) {
                                   case SignedDownload::Outcome::Done:
                                       prompt_.message("Новая версия получена успешно");
                                       break;
                                   case SignedDownload::Outcome::Failed:
                                       prompt_.message("Невозможно получить новую версию");
                                       break;
                                   case SignedDownload::Outcome::TooLarge:
                                       prompt_.message(kTooLargeMessage);
                                       break;
                                   case SignedDownload::Outcome::SignatureRefused:
                                       prompt_.message(SignedDownload::kRefusedMessage);
                                       break;
                               }
                               check_.DeleteVersionFile();
                               if (ok) opener_(archive_);
                           });
}

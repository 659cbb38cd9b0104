/*
 * Fetches the archive named by the manifest the UpdateCheck holds, verifies it and reports the
 * result. Start opens a staged file and hands the transfer two callbacks: one writes arriving
 * bytes to that file, the other judges the finished body and commits it. Outcomes pass through
 * finish, which drops the staged file, calls back, informs the operator and makes the check forget
 * its manifest, so after a failure too another Start needs a manifest to be there again.
 */
#include "update/ReleaseDownload.h"

#include "update/UpdateServer.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// User name and password are left out of the address, since it goes into log lines.
std::string shown(const QUrl& url) { return url.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toStdString(); }

}  // namespace

ReleaseDownload::ArchiveOpener ReleaseDownload::DesktopOpener() {
    return [](const QString& archive) { QDesktopServices::openUrl(QUrl::fromLocalFile(archive)); };
}

ReleaseDownload::ReleaseDownload(const std::optional<Proxy>& proxy, Prompt& prompt, UpdateCheck& check,
                                 ArchiveOpener opener)
    : prompt_(prompt), check_(check), opener_(std::move(opener)), transfer_(proxy) {}

void ReleaseDownload::logLine(const std::string& line) const {
    if (check_.log()) check_.log()(line);
}

bool ReleaseDownload::Start(HttpDownload::Progress progress, std::function<void(bool ok)> finished) {
    if (busy() || !check_.manifest()) return false;
    // A copy, because the completion callback needs it later, whatever happens to the check's own
    // manifest meanwhile.
    const ReleaseManifest manifest = *check_.manifest();
    archive_ = check_.folders().archiveFolder() + QLatin1Char('/') +
               QString::fromStdString(localArchiveName(manifest.version));
    // Exactly 268435456 bytes still pass. The test also keeps the later cast of the size to qint64
    // in range.
    if (manifest.size > static_cast<std::uint64_t>(kArchiveLimit)) {
        // On this early way out finished runs before Start returns, and the result is still true:
        // the caller gets its outcome through finished.
        finish(Outcome::TooLarge, finished);
        return true;
    }
    staged_ = std::make_unique<StagedFile>(archive_);
    if (!staged_->isOpen()) {
        logLine("Update: no file can be made beside " + archive_.toStdString());
        finish(Outcome::Failed, finished);
        return true;
    }
    const QUrl url =
        updateServerUrl(check_.server(), QLatin1String(kUpdateFolderPath) + QString::fromStdString(manifest.archive));
    // The manifest's size is the limit: a longer body is not the manifest's archive.
    const HttpDownload::Request request{url, {}, "MY AGENT", static_cast<qint64>(manifest.size)};
    // Writes through staged_, which therefore has to stay in place until the transfer is over; the
    // busy check at the top keeps a second Start from replacing it.
    const auto store = [this](const char* bytes, qint64 count) { return staged_->write(bytes, count); };
    return transfer_.start(request, store, std::move(progress),
                           [this, url, manifest, finished = std::move(finished)](HttpDownload::Outcome outcome) {
                               if (outcome == HttpDownload::Outcome::Failed) {
                                   logLine("Update: " + shown(url) + " could not be fetched: " + transfer_.failure());
                                   return finish(Outcome::Failed, finished);
                               }
                               // A body over the limit counts as a mismatch with the manifest,
                               // hence Refused; Outcome::TooLarge is for a manifest that itself
                               // names too big a size.
                               const std::string problem =
                                   outcome == HttpDownload::Outcome::TooLarge
                                       ? "longer than the manifest's " + std::to_string(manifest.size) + " bytes"
                                       : mismatch(manifest);
                               if (!problem.empty()) {
                                   logLine("Update: " + shown(url) + " refused, file deleted: " + problem);
                                   return finish(Outcome::Refused, finished);
                               }
                               // Has to come before finish, which resets staged_.
                               if (!staged_->commit()) {
                                   logLine("Update: " + archive_.toStdString() + " could not be stored");
                                   return finish(Outcome::Failed, finished);
                               }
                               finish(Outcome::Done, finished);
                           });
}

std::string ReleaseDownload::mismatch(const ReleaseManifest& manifest) const {
    if (staged_->size() != manifest.size)
        return std::to_string(staged_->size()) + " bytes, the manifest says " + std::to_string(manifest.size);
    if (staged_->sha256() != manifest.sha256) return "its SHA-256 is not the manifest's";
    return {};
}

void ReleaseDownload::finish(Outcome outcome, const std::function<void(bool ok)>& finished) {
    // Whatever was not given its final name goes.
    staged_.reset();
    const bool ok = outcome == Outcome::Done;
    // Called ahead of ForgetManifest and of the opener, so the callback runs before either has
    // taken effect.
    finished(ok);
    switch (outcome) {
        case Outcome::Done:
            prompt_.message(kDoneMessage);
            break;
        case Outcome::Failed:
            prompt_.message(kFailedMessage);
            break;
        case Outcome::TooLarge:
            prompt_.message(kTooLargeMessage);
            break;
        case Outcome::Refused:
            prompt_.message(kRefusedMessage);
            break;
    }
    check_.ForgetManifest();
    if (ok) opener_(archive_);
}

/*
 * Fetches a release manifest and its signature, has them judged together, and asks the user
 * whether to download a newer release. StartupUpdateCheck() and ManualUpdateCheck() choose the key
 * and call FetchManifest(), whose callbacks lead through fetchSignature() to judge(); the caller's
 * callback runs at the end or at the first failure. Both transfers share transfer_ and received_,
 * so one check runs at a time. judge() leaves an accepted manifest in manifest_ and an expired or
 * older one in refused_, which refusalMessage() reads. The startup answer waits in startupAnswer_
 * for ActOnStartupAnswer().
 */
#include "update/UpdateCheck.h"

#include "update/UpdateSchedule.h"
#include "update/UpdateServer.h"

namespace {

// Only a view: the array must outlive the span and stay unchanged meanwhile.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// An address for the log: as sent on the wire, control bytes escaped, user names and passwords out.
std::string shown(const QUrl& url) { return url.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toStdString(); }

}  // namespace

UpdateCheck::UpdateCheck(const std::optional<Proxy>& proxy, Prompt& prompt, UpdateFolders folders,
                         const SettingsStore& store, const Clock& clock)
    : prompt_(prompt), folders_(std::move(folders)), store_(store), clock_(clock), transfer_(proxy) {}

void UpdateCheck::logLine(const std::string& line) const {
    if (log_) log_(line);
}

std::optional<ReleaseVersion> UpdateCheck::newestAccepted() const {
    const std::optional<QString> stored = store_.ReadUpdateOptions().upAccepted;
    // Stored text that does not parse counts as no accepted version, so the next current manifest
    // writes it afresh.
    return stored ? parseReleaseVersion(stored->toStdString()) : std::nullopt;
}

bool UpdateCheck::FetchManifest(const QString& base, std::function<void(Fetch)> done) {
    if (busy()) return false;
    server_ = base.trimmed();
    // Results of the last check go before the new one starts, so a failed fetch cannot leave an
    // earlier manifest on offer.
    manifest_.reset();
    refused_.reset();
    received_.clear();
    const QUrl url = updateServerUrl(server_, QLatin1String(kVersionTextPath));
    const HttpDownload::Request request{url, "text/html, */*", {}, static_cast<qint64>(kManifestLimit)};
    return transfer_.start(
        request, keepReceived(), {}, [this, url, done = std::move(done)](HttpDownload::Outcome outcome) {
            switch (outcome) {
                case HttpDownload::Outcome::Done:
                    return fetchSignature(url, done);
                case HttpDownload::Outcome::TooLarge:
                    logLine("Update: " + shown(url) + " refused: not a manifest: " + transfer_.failure());
                    return done(Fetch::NotRecognised);
                case HttpDownload::Outcome::Failed:
                    logLine("Update: " + shown(url) + " could not be fetched: " + transfer_.failure());
                    return done(Fetch::Failed);
            }
        });
}

void UpdateCheck::fetchSignature(QUrl manifestUrl, std::function<void(Fetch)> done) {
    // received_ must be empty before the signature's transfer appends to it; the manifest's text
    // travels on in the callback's capture.
    const QByteArray manifestText = std::exchange(received_, {});
    QUrl url = manifestUrl;
    url.setPath(manifestUrl.path() + QLatin1String(kSignatureSuffix));
    const HttpDownload::Request request{url, {}, {}, static_cast<qint64>(kSignatureSize)};
    transfer_.start(request, keepReceived(), {},
                    [this, url, manifestUrl, manifestText, done = std::move(done)](HttpDownload::Outcome outcome) {
                        // A signature that cannot be fetched says nothing about the manifest: the
                        // server failed, nobody forged anything.
                        if (outcome == HttpDownload::Outcome::Failed) {
                            logLine("Update: " + shown(url) + " could not be fetched: " + transfer_.failure());
                            return done(Fetch::Failed);
                        }
                        // Longer than a signature is as malformed as shorter.
                        const QByteArray signature = outcome == HttpDownload::Outcome::Done
                                                         ? std::exchange(received_, {})
                                                         : QByteArray(kSignatureSize + 1, '\0');
                        // A signature over the limit has been replaced by 65 zero bytes, so that
                        // its length alone marks it as malformed and the partly received bytes are
                        // not looked at.
                        done(judge(manifestUrl, manifestText, signature));
                    });
}

HttpDownload::Sink UpdateCheck::keepReceived() {
    return [this](const char* bytes, qint64 count) {
        received_.append(bytes, count);
        return true;
    };
}

UpdateCheck::Fetch UpdateCheck::judge(const QUrl& manifestUrl, const QByteArray& text, const QByteArray& signature) {
    ManifestJudgement judged =
        judgeManifest(bytesOf(text), bytesOf(signature), key_, clock_.utcNow(), newestAccepted());
    if (judged.verdict != ManifestVerdict::Current)
        logLine("Update: " + shown(manifestUrl) + " refused: " + judged.problem);
    switch (judged.verdict) {
        case ManifestVerdict::Current: {
            manifest_ = std::move(judged.manifest);
            const std::optional<ReleaseVersion> accepted = newestAccepted();
            // The accepted version is only raised here, and before the user is asked, so declining
            // the download does not undo it. With 3.9 stored, a current manifest for 3.10 stores
            // 3.10, and judgeManifest() is given 3.10 on the next check.
            if (!accepted || *accepted < manifest_->version) {
                UpdateOptions newest;
                newest.upAccepted = QString::fromStdString(manifest_->version.text());
                store_.WriteUpdateOptions(newest);
            }
            return Fetch::Current;
        }
        case ManifestVerdict::SignatureRefused:
            return Fetch::SignatureRefused;
        case ManifestVerdict::NotRecognised:
            return Fetch::NotRecognised;
        case ManifestVerdict::Expired:
            // Kept apart from manifest_, so that it can be named in a message but not offered:
            // OfferedVersionIsNewer() looks at manifest_ alone.
            refused_ = std::move(judged.manifest);
            return Fetch::Expired;
        case ManifestVerdict::Older:
            refused_ = std::move(judged.manifest);
            return Fetch::Older;
    }
    return Fetch::NotRecognised;
}

OfferedVersion UpdateCheck::OfferedVersionIsNewer() const {
    if (!manifest_) return OfferedVersion::NoManifest;
    // An equal version is not newer, but a longer one is: 3.9.0 counts as newer than a running
    // 3.9.
    return manifest_->version > runningVersion() ? OfferedVersion::Newer : OfferedVersion::NotNewer;
}

bool UpdateCheck::AskToDownload() { return prompt_.question("Доступна новая версия! Скачать?", "New version enabled"); }

void UpdateCheck::StartupUpdateCheck(const UpdateOptions& options, DateTime now, std::function<void()> answered) {
    startupAnswer_ = UpdateOfferAnswer::NotAsked;
    const std::optional<ReleaseKey> key = releaseKeyFromSetting(options.upKey.value_or(QString()).toStdString());
    // An organisation's own key decides what this bench installs: said once, at every start.
    if (key && *key != builtInReleaseKey())
        logLine("Update: release key " + releaseKeyFingerprint(*key) + " is in use, not the built-in key " +
                releaseKeyFingerprint(builtInReleaseKey()));
    // answered is called only after a fetch has ended, so the early returns from here on leave it
    // uncalled and startupAnswer_ at NotAsked.
    if (!startupCheckIsDue(options.upOptions, options.upDate, now)) return;
    if (!options.upServer || options.upServer->trimmed().isEmpty()) return;
    if (!key) {
        logLine("Update: the stored release key (UpKey) is not a key; no check");
        return;
    }
    key_ = *key;
    FetchManifest(*options.upServer, [this, answered = std::move(answered)](Fetch fetch) {
        // At start-up a failure and a version that is not newer only reach the log.
        if (fetch == Fetch::Current && OfferedVersionIsNewer() == OfferedVersion::Newer)
            startupAnswer_ = AskToDownload() ? UpdateOfferAnswer::Yes : UpdateOfferAnswer::No;
        // Called whatever the fetch brought; startupAnswer_ is still NotAsked unless the question
        // was put.
        answered();
    });
}

// For Expired and Older, judge() must have filled refused_ in the same check, as it is
// dereferenced here without a test.
std::string UpdateCheck::refusalMessage(Fetch fetch) const {
    switch (fetch) {
        case Fetch::Current:
            return {};
        case Fetch::Failed:
            return kUnavailable;
        case Fetch::SignatureRefused:
            return kSignatureRefused;
        case Fetch::NotRecognised:
            return kNotRecognised;
        case Fetch::Expired:
            return "Сведения сервера обновлений устарели: срок их действия истек " +
                   formatUtcSeconds(refused_->validUntil) + ". Обновление не предложено";
        case Fetch::Older: {
            // Read back from the store; the version is shown as "?" when nothing readable is
            // stored there.
            const std::optional<ReleaseVersion> accepted = newestAccepted();
            return "Сервер обновлений предлагает версию " + refused_->version.text() +
                   ", более старую, чем уже принятая " + (accepted ? accepted->text() : std::string("?")) +
                   ": ответ отклонен";
        }
    }
    return {};
}

void UpdateCheck::ManualUpdateCheck(const QString& base, const QString& keySetting, std::function<void()> accepted) {
    // Comes before key_ is set, because judge() reads key_ when the running check ends and must
    // use the key that check began with.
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
    FetchManifest(base, [this, accepted = std::move(accepted)](Fetch fetch) {
        if (fetch != Fetch::Current) {
            prompt_.message(refusalMessage(fetch));
            return;
        }
        // NoManifest cannot occur here: Fetch::Current is returned only after manifest_ has been
        // filled.
        if (OfferedVersionIsNewer() == OfferedVersion::NotNewer) {
            prompt_.message("Запущена более новая или эквивалентная версия");
            return;
        }
        if (AskToDownload()) accepted();
    });
}

void UpdateCheck::ActOnStartupAnswer(const std::function<void()>& showUpdateWindow) {
    if (busy()) return;
    if (startupAnswer_ == UpdateOfferAnswer::Yes && !updateWindowShown_) {
        // Set before the call, so that a window that runs its own event loop cannot lead to a
        // second one.
        updateWindowShown_ = true;
        showUpdateWindow();
        return;
    }
    // Reached after No, after NotAsked and on later calls after Yes: the offer is over, and the
    // manifest is dropped.
    ForgetManifest();
}

void UpdateCheck::ForgetManifest() {
    if (!busy()) manifest_.reset();
}

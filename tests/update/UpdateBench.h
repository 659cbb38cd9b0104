// An update check on a temporary program folder, a settings store of its own, a manual clock, a
// recording prompt and a loopback update server that publishes signed release manifests made
// with a key pair of the test's own (the project's secret key is never needed). The check's log
// lines are kept.
#pragma once

#include "support/ManualClock.h"
#include "support/RecordingPrompt.h"
#include "update/HttpTestServer.h"
#include "update/ReleaseManifest.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateCheck.h"
#include "update/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

// Where the published archive sits on the test's server.
inline constexpr char kTestArchivePath[] = "/downloads/RIREV/OrvixSatProbe.zip";

// A release key pair of the test's own, standing in for the project's.
struct TestReleaseKeys {
    ReleaseKeyPair pair = *generateReleaseKeyPair();

    QString publicText() const { return QString::fromStdString(releaseKeyText(pair.publicKey)); }
    // The signature over `bytes` as a release manifest.
    QByteArray signature(const QByteArray& bytes) const {
        const auto made = *signFile(
            SignedKind::ReleaseManifest,
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())},
            pair.secretKey);
        return QByteArray(reinterpret_cast<const char*>(made.data()), static_cast<qsizetype>(made.size()));
    }
    // Serves `text` as the manifest (held back until the server's release() when `held`) and,
    // beside it, its signature.
    void serveManifest(HttpTestServer& server, const QByteArray& text, bool held = false) const {
        HttpTestServer::Reply reply;
        reply.body = text;
        reply.held = held;
        server.serve(kVersionTextPath, reply);
        HttpTestServer::Reply sig;
        sig.body = signature(text);
        server.serve(QByteArray(kVersionTextPath) + kSignatureSuffix, sig);
    }
};

inline QByteArray manifestText(const ReleaseManifest& manifest) {
    return QByteArray::fromStdString(formatReleaseManifest(manifest));
}

inline std::chrono::sys_seconds utcSeconds(int year, unsigned month, unsigned day, int hour = 0) {
    return std::chrono::floor<std::chrono::seconds>(ManualClock::at(year, month, day, hour));
}

// A manifest for `archive` offering `version`, made at `made` and valid for 90 days.
inline ReleaseManifest releaseManifest(const char* version, const QByteArray& archive, std::chrono::sys_seconds made) {
    ReleaseManifest manifest;
    manifest.version = *parseReleaseVersion(version);
    manifest.archive = "OrvixSatProbe.zip";
    manifest.size = static_cast<std::uint64_t>(archive.size());
    manifest.sha256 = Sha256::of(
        {reinterpret_cast<const std::uint8_t*>(archive.constData()), static_cast<std::size_t>(archive.size())});
    manifest.made = made;
    manifest.validUntil = manifest.made + std::chrono::days(90);
    return manifest;
}

struct UpdateBench {
    QTemporaryDir folder;
    std::optional<Proxy> proxy;
    RecordingPrompt prompt;
    HttpTestServer server;
    TestReleaseKeys keys;
    ManualClock clock{ManualClock::at(2026, 3, 7, 12)};
    SettingsStore store{folder.filePath(QStringLiteral("settings/settings.ini")),
                        folder.filePath(QStringLiteral("settings/password.key")).toStdString()};
    std::vector<std::string> log;
    UpdateCheck check{proxy, prompt, folders(), store, clock};

    UpdateBench() {
        check.setLog([this](std::string_view line) { log.emplace_back(line); });
        check.setReleaseKey(keys.pair.publicKey);
    }

    UpdateFolders folders() const {
        return UpdateFolders(folder.path(), folder.filePath(QStringLiteral("data")),
                             folder.filePath(QStringLiteral("downloads")));
    }

    // A manifest for `archive` offering `version`, made the day before the clock's date and
    // valid for 90 days.
    ReleaseManifest manifestFor(const char* version, const QByteArray& archive) const {
        return releaseManifest(version, archive, utcSeconds(2026, 3, 6));
    }
    // Publishes `version` with `archive`: the signed manifest (held back until the server's
    // release() when `held`) and the archive it names.
    void offer(const char* version, const QByteArray& archive = "PK archive", bool held = false) {
        keys.serveManifest(server, manifestText(manifestFor(version, archive)), held);
        server.serve(kTestArchivePath, HttpTestServer::Reply{200, archive, true, -1, 0, {}});
    }

    // Options that make the start-up check due at `now` or later, on this server with the test's key.
    UpdateOptions dueOptions(DateTime due) const {
        UpdateOptions options;
        options.upOptions = 1;
        options.upTerms = 0;
        options.upDate = due;
        options.upServer = server.base();
        options.upKey = keys.publicText();
        return options;
    }

    // Waits for the running check to end; false when it does not within ten seconds.
    bool waitForCheck() {
        return QTest::qWaitFor([&] { return !check.busy(); }, 10000);
    }
    // Fetches the manifest and waits for the outcome.
    std::optional<UpdateCheck::Fetch> fetch(const QString& base) {
        std::optional<UpdateCheck::Fetch> outcome;
        if (!check.FetchManifest(base, [&](UpdateCheck::Fetch fetched) { outcome = fetched; })) return std::nullopt;
        return QTest::qWaitFor([&] { return outcome.has_value(); }, 10000) ? outcome : std::nullopt;
    }

    // The files in the program folder, hidden ones included.
    QStringList programFolderFiles() const {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Whether a log line holds `text`.
    bool logged(std::string_view text) const {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

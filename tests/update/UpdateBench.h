// An update check on a temporary program folder, a recording prompt and a loopback update
// server that offers the given version text, signed with a key pair made for the test (the
// project's own secret key is never needed). The check's log lines are kept.
#pragma once

#include "support/RecordingPrompt.h"
#include "update/HttpTestServer.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateCheck.h"
#include "update/UpdateServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

// A release key pair of the test's own, standing in for the project's.
struct TestReleaseKeys {
    ReleaseKeyPair pair = *generateReleaseKeyPair();

    QString publicText() const { return QString::fromStdString(releaseKeyText(pair.publicKey)); }
    QByteArray signature(const QByteArray& bytes) const {
        const auto made = *signFile(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())},
            pair.secretKey);
        return QByteArray(reinterpret_cast<const char*>(made.data()), static_cast<qsizetype>(made.size()));
    }
    // Serves `reply` at `path` and, at "<path>.sig", the signature over its body (or over
    // `signedBytes` when given).
    void serveSigned(HttpTestServer& server, const QByteArray& path, const HttpTestServer::Reply& reply,
                     const std::optional<QByteArray>& signedBytes = std::nullopt) const {
        server.serve(path, reply);
        HttpTestServer::Reply sig;
        sig.body = signature(signedBytes.value_or(reply.body));
        server.serve(path + kSignatureSuffix, sig);
    }
};

struct UpdateBench {
    QTemporaryDir folder;
    HttpProxy proxy;
    RecordingPrompt prompt;
    HttpTestServer server;
    TestReleaseKeys keys;
    std::vector<std::string> log;
    UpdateCheck check{proxy, prompt, folders()};

    UpdateBench() {
        check.setLog([this](std::string_view line) { log.emplace_back(line); });
        check.setReleaseKey(keys.pair.publicKey);
    }

    UpdateFolders folders() const {
        return UpdateFolders(folder.path(), folder.filePath(QStringLiteral("data")),
                             folder.filePath(QStringLiteral("downloads")));
    }

    void offer(const QByteArray& versionText, int delayMs = 0) {
        HttpTestServer::Reply reply;
        reply.body = versionText;
        reply.delayMs = delayMs;
        keys.serveSigned(server, kVersionTextPath, reply);
    }
    // Serves `reply` at `path` with its signature.
    void serveSigned(const QByteArray& path, const HttpTestServer::Reply& reply) {
        keys.serveSigned(server, path, reply);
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

    QString versionFile() const { return folder.filePath(QStringLiteral("config.ini")); }
    QByteArray versionFileText() const {
        QFile file(versionFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Whether a log line holds `text`.
    bool logged(std::string_view text) const {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

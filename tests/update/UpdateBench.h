// An update check on a temporary program folder, a recording prompt and a loopback update
// server that offers the given version text.
#pragma once

#include "support/RecordingPrompt.h"
#include "update/HttpTestServer.h"
#include "update/UpdateCheck.h"
#include "update/UpdateServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

struct UpdateBench {
    QTemporaryDir folder;
    HttpProxy proxy;
    RecordingPrompt prompt;
    HttpTestServer server;
    UpdateCheck check{proxy, prompt, folders()};

    UpdateFolders folders() const {
        return UpdateFolders(folder.path(), folder.filePath(QStringLiteral("data")),
                             folder.filePath(QStringLiteral("downloads")));
    }

    void offer(const QByteArray& versionText, int delayMs = 0) {
        HttpTestServer::Reply reply;
        reply.body = versionText;
        reply.delayMs = delayMs;
        server.serve(kVersionTextPath, reply);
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
};

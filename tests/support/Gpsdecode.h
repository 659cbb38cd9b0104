// gpsd's gpsdecode (Debian gpsd-clients) as an independent RTCM 2 / RTCM 3 decoder: its JSON
// report of every message in a recorded stream, in stream order.
#pragma once

#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

// The reports, or nothing when gpsdecode is not installed or fails.
inline std::optional<std::vector<QJsonObject>> gpsdecodeReports(const std::filesystem::path& stream) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gpsdecode"));
    if (program.isEmpty()) return std::nullopt;
    QProcess process;
    process.setStandardInputFile(QString::fromStdString(stream.string()));
    process.start(program, {QStringLiteral("-j")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    std::vector<QJsonObject> reports;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject()) reports.push_back(document.object());
    }
    return reports;
}

// The satellite ids gpsdecode finds in the reports of messages of the given types.
inline std::set<int> satellites(const std::vector<QJsonObject>& messages, const std::set<int>& types) {
    std::set<int> ids;
    for (const QJsonObject& message : messages) {
        if (!types.count(message.value("type").toInt())) continue;
        for (const QJsonValue& satellite : message.value("satellites").toArray())
            ids.insert(satellite.toObject().value("ident").toInt());
    }
    return ids;
}

// Reads the reports of recorded stream `name` from tests/data (whose path is `path`) into
// `reports`; fails when the stream is missing, skips the test when gpsdecode is not installed.
#define REQUIRE_GPSDECODE_REPORTS(reports, path, name) \
    REQUIRE_SHARED_DATA(path, name);                   \
    const auto reports = gpsdecodeReports(path);       \
    if (!(reports)) GTEST_SKIP() << "gpsdecode (Debian gpsd-clients) is not installed"

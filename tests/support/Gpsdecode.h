// gpsd's gpsdecode (Debian gpsd-clients) as an independent RTCM 2 / RTCM 3 decoder: its JSON
// report of every message in a recorded stream, in stream order.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <optional>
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

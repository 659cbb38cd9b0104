// gpsd's gpsdecode as an independent RTCM decoder: the JSON object of every message it finds in
// a file, in stream order.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <vector>

inline bool gpsdecodeFound() { return !QStandardPaths::findExecutable(QStringLiteral("gpsdecode")).isEmpty(); }

inline std::vector<QJsonObject> gpsdecodeMessages(const std::filesystem::path& file) {
    QProcess process;
    process.setStandardInputFile(QString::fromStdString(file.string()));
    process.start(QStringLiteral("gpsdecode"), {QStringLiteral("-j")});
    process.waitForFinished(30000);
    std::vector<QJsonObject> messages;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject()) messages.push_back(document.object());
    }
    return messages;
}

// The program's version as the project's CMakeLists.txt declares it, for the tests that check
// what the window and satprobe show against it.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <string>

inline std::string declaredVersion() {
    QFile file(QStringLiteral(BENCH_SOURCE_DIR "/CMakeLists.txt"));
    if (!file.open(QIODevice::ReadOnly)) return "unreadable CMakeLists.txt";
    const auto match =
        QRegularExpression(QStringLiteral("project\\(OrvixSatProbe VERSION ([0-9.]+)")).match(file.readAll());
    return match.captured(1).toStdString();
}

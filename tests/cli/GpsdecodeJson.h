// satprobe's JSON lines held against gpsd's: gpsdecode -j's lines for a recorded stream, and the
// comparison of both by compare_gpsdecode.py (Python's json module reads them).
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

// gpsdecode's JSON lines for a stream, as it prints them.
inline std::string gpsdecodeLines(const std::filesystem::path& stream) {
    QProcess process;
    process.setStandardInputFile(QString::fromStdString(stream.string()));
    process.start(QStandardPaths::findExecutable(QStringLiteral("gpsdecode")), {QStringLiteral("-j")});
    process.waitForFinished(-1);
    return process.readAllStandardOutput().toStdString();
}

// Success when compare_gpsdecode.py finds gpsdecode's messages in ours; else what differs.
inline testing::AssertionResult jsonMatchesGpsdecode(const std::string& ours, const std::string& theirs) {
    QTemporaryDir dir;
    const QString oursFile = dir.filePath(QStringLiteral("ours.json")),
                  theirsFile = dir.filePath(QStringLiteral("gpsdecode.json"));
    std::ofstream(oursFile.toStdString(), std::ios::binary) << ours;
    std::ofstream(theirsFile.toStdString(), std::ios::binary) << theirs;
    QProcess compare;
    compare.setProcessChannelMode(QProcess::MergedChannels);
    compare.start(QStringLiteral("python3"),
                  {QStringLiteral(BENCH_SOURCE_DIR "/tests/cli/compare_gpsdecode.py"), oursFile, theirsFile});
    if (!compare.waitForStarted(30000)) return testing::AssertionFailure() << "python3 is not installed";
    compare.waitForFinished(-1);
    if (compare.exitStatus() == QProcess::NormalExit && compare.exitCode() == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << compare.readAll().toStdString();
}

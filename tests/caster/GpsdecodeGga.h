// gpsd's gpsdecode (Debian gpsd-clients) as an independent NMEA reader: what it makes of GGA
// sentences, taken from its data trace. A sentence with a wrong checksum is no packet to it.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>
#include <string>
#include <vector>

struct GpsdecodeGga {
    std::string hhmmss;  // as gpsd shows it, e.g. "123456.78"
    std::string lat;     // degrees to two decimals, e.g. "-33.87"
    std::string lon;
    std::string altMsl;  // metres to two decimals
    std::string status;  // the fix quality
};

// The GGA sentences gpsdecode accepted in `text`, in order; nothing when it is not installed.
inline std::optional<std::vector<GpsdecodeGga>> gpsdecodeGga(const std::string& text) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gpsdecode"));
    if (program.isEmpty()) return std::nullopt;
    QTemporaryFile input;
    if (!input.open()) return std::nullopt;
    input.write(text.data(), static_cast<qint64>(text.size()));
    input.flush();
    QProcess process;
    process.setStandardInputFile(input.fileName());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("-n"), QStringLiteral("-D"), QStringLiteral("9")});
    if (!process.waitForFinished(30000)) return std::nullopt;
    static const QRegularExpression gga(
        QStringLiteral(R"(GGA: hhmmss=(\S+) lat=(\S+) lon=(\S+) altMSL=(\S+) mode=\S+ status=(\S+))"));
    std::vector<GpsdecodeGga> sentences;
    for (const QString& line : QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = gga.match(line);
        if (m.hasMatch())
            sentences.push_back({m.captured(1).toStdString(), m.captured(2).toStdString(), m.captured(3).toStdString(),
                                 m.captured(4).toStdString(), m.captured(5).toStdString()});
    }
    return sentences;
}

// RTKLIB's convbin as an independent reader of the broadcast ephemerides in a recorded RTCM 3
// stream: it writes them as a RINEX 3 navigation file, read back here into the fields the bench's
// own ephemeris reader gives, so the two can be held against each other.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace rtcmtest {

struct RinexEphemeris {
    char system = 0;  // G, R, E, C, J, ...
    int satellite = 0;
    int hour = 0, minute = 0, second = 0;  // of the clock's epoch (GLONASS: UTC)
    // Broadcast orbit values in file order: the first line's three clock values, then four per line.
    std::vector<double> values;
};

// A RINEX number: FORTRAN's D exponent, or blank for zero.
inline double rinexNumber(std::string field) {
    for (char& c : field)
        if (c == 'D' || c == 'd') c = 'E';
    if (field.find_first_not_of(' ') == std::string::npos) return 0;
    return std::stod(field);
}

// convbin's records of `stream`, or nothing when convbin is not installed or writes no file.
inline std::optional<std::vector<RinexEphemeris>> convbinEphemerides(const std::filesystem::path& stream) {
    const QString convbin = QStandardPaths::findExecutable(QStringLiteral("convbin"));
    if (convbin.isEmpty()) return std::nullopt;
    QTemporaryDir dir;
    const QString navigation = dir.filePath(QStringLiteral("stream.nav"));
    QProcess process;
    process.start(convbin, {QStringLiteral("-r"), QStringLiteral("rtcm3"), QStringLiteral("-v"), QStringLiteral("3.03"),
                            QStringLiteral("-n"), navigation, QStringLiteral("-o"),
                            dir.filePath(QStringLiteral("stream.obs")), QString::fromStdString(stream.string())});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::nullopt;
    std::ifstream file(navigation.toStdString());
    if (!file) return std::nullopt;
    std::vector<RinexEphemeris> records;
    std::string line;
    while (std::getline(file, line) && line.find("END OF HEADER") == std::string::npos) {}
    while (std::getline(file, line)) {
        if (line.size() < 23) continue;
        if (line[0] != ' ') {
            RinexEphemeris record;
            record.system = line[0];
            record.satellite = std::stoi(line.substr(1, 2));
            record.hour = std::stoi(line.substr(15, 2));
            record.minute = std::stoi(line.substr(18, 2));
            record.second = std::stoi(line.substr(21, 2));
            for (std::size_t at = 23; at + 19 <= line.size(); at += 19)
                record.values.push_back(rinexNumber(line.substr(at, 19)));
            records.push_back(record);
        } else if (!records.empty()) {
            for (std::size_t at = 4; at + 19 <= line.size(); at += 19)
                records.back().values.push_back(rinexNumber(line.substr(at, 19)));
        }
    }
    return records;
}

}  // namespace rtcmtest

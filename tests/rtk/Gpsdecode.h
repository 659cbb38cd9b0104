// Runs gpsd's gpsdecode (Debian gpsd-clients), an independent RTCM 2 / RTCM 3 decoder, over a
// recorded stream and gives its JSON reports, one object per message in stream order.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rtktest {

// Full path of a program on PATH, or empty.
inline std::filesystem::path findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string dirs(path);
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// The JSON reports, or nothing when gpsdecode is not installed or fails.
inline std::optional<std::vector<QJsonObject>> gpsdecodeReports(const std::filesystem::path& stream) {
    const std::filesystem::path program = findProgram("gpsdecode");
    if (program.empty()) return std::nullopt;
    const std::string command = "'" + program.string() + "' -j < '" + stream.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    std::vector<QJsonObject> reports;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const QByteArray line = QByteArray::fromStdString(output.substr(start, end - start));
        start = end + 1;
        if (line.trimmed().isEmpty()) continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject()) reports.push_back(document.object());
    }
    return reports;
}

}  // namespace rtktest

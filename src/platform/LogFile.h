// A text file of operator log lines, one a line: the log kept on disk while the operator has it
// on (the on-screen log clears itself at its limit), and the log saved on request. The file is
// private to the user (0600) and never written through a symbolic link.
#pragma once

#include "platform/DateTime.h"
#include "platform/PrivateFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class LogFile {
public:
    enum class Open { Append, Replace };

    // Opens `path`, creating it when absent; see isOpen().
    LogFile(std::filesystem::path path, Open mode);

    bool isOpen() const { return out_.isOpen() && out_.error() == 0; }
    // Writes the line and a line break at once, so a crash loses nothing already logged.
    bool appendLine(std::string_view line);
    bool appendLines(const std::vector<std::string>& lines);
    const std::filesystem::path& path() const { return path_; }

    // The name of a log started at local time `now`: "bench-YYYYMMDD-HHMMSS.log", or another stem
    // before the time ("receiver-...").
    static std::string NameAt(DateTime now, std::string_view stem = "bench");

private:
    std::filesystem::path path_;
    PrivateFile out_;
};

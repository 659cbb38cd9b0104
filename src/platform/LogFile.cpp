/*
 * Hands lines to the PrivateFile it owns; after a failed open or write isOpen() is false and
 * further lines are refused.
 */
#include "platform/LogFile.h"

#include <cstdio>

// Members are set in declaration order, so path_ must stay declared before out_, which opens it.
LogFile::LogFile(std::filesystem::path path, Open mode)
    : path_(std::move(path)),
      out_(path_, mode == Open::Append ? PrivateFile::Mode::Append : PrivateFile::Mode::Replace) {}

bool LogFile::appendLine(std::string_view line) {
    if (!isOpen()) return false;
    std::string text(line);
    text += '\n';
    return out_.write(text.data(), text.size());
}

bool LogFile::appendLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!appendLine(line)) return false;
    // With no lines to write, the result still tells whether the file is usable.
    return isOpen();
}

std::string LogFile::NameAt(DateTime now, std::string_view stem) {
    const CalendarTime t = calendarFromDateTime(now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d.log", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return std::string(stem) + stamp;
}

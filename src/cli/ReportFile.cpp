#include "cli/ReportFile.h"

#include "platform/PrivateFile.h"

#include <cstring>

std::optional<std::string> writeReportFile(const std::string& path, const std::string& text) {
    PrivateFile file(path, PrivateFile::Mode::Replace);
    if (file.isOpen()) {
        // A report the run replaces may have been left open to others by an earlier tool.
        PrivateFile::KeepPrivate(path);
        if (file.write(text.data(), text.size()) && file.close()) return std::nullopt;
    }
    return "cannot write " + path + ": " + std::strerror(file.error());
}

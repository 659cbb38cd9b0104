// The menu's two ways to keep the operator log: "Журнал в файл" copies every line from the
// moment it is switched on into "bench-YYYYMMDD-HHMMSS.log" in the working directory (the
// on-screen log clears itself at its limit; the file does not), and "Сохранить журнал..." writes
// the lines the window shows to a file the operator names.
#pragma once

#include "app/QtControls.h"
#include "platform/Clock.h"
#include "platform/LogFile.h"

#include <filesystem>
#include <memory>

class QWidget;

class LogFileSwitch {
public:
    // `controls` and `clock` outlive the switch. The action "LogToFileItem" is its checked state.
    LogFileSwitch(QtControls& controls, const Clock& clock);
    ~LogFileSwitch();

    // Follows the action's checked state: starts a new file when on, ends it when off.
    void toggleLogToFile();
    // Asks for a file name, then SaveLog.
    void saveLogAs(QWidget* parent);
    // Writes the log's lines to `path`, replacing it; the outcome is logged.
    bool SaveLog(const std::filesystem::path& path);

    // The file being written, or nothing.
    const LogFile* file() const { return file_.get(); }

private:
    QtControls& controls_;
    const Clock& clock_;
    std::unique_ptr<LogFile> file_;
};

/*
 * Copies log lines to a file while the menu item is checked, and saves the lines on screen on
 * request. The copying runs through a sink set on the controls that writes to file_, so the sink
 * must be removed before file_ is closed or replaced. Saving uses a separate file and leaves the
 * running copy alone.
 */
#include "app/LogFileSwitch.h"

#include <QFileDialog>

LogFileSwitch::LogFileSwitch(QtControls& controls, const Clock& clock) : controls_(controls), clock_(clock) {}

// The sink captures this object, so it must not outlive it.
LogFileSwitch::~LogFileSwitch() { controls_.setLogSink({}); }

void LogFileSwitch::toggleLogToFile() {
    // Each toggle first ends the current copy, sink before file, because the sink dereferences
    // file_ without a check.
    controls_.setLogSink({});
    file_.reset();
    if (!controls_.isChecked("LogToFileItem")) return;
    auto file = std::make_unique<LogFile>(LogFile::NameAt(clock_.localNow()), LogFile::Open::Append);
    if (!file->isOpen()) {
        // Unchecks the item so that the menu doesn't claim a copy that could not be started.
        controls_.setChecked("LogToFileItem", false);
        controls_.appendLog("Can't write " + file->path().string());
        return;
    }
    file_ = std::move(file);
    controls_.setLogSink([this](std::string_view line) { file_->appendLine(line); });
    controls_.appendLog("Log goes to " + file_->path().string());
}

void LogFileSwitch::saveLogAs(QWidget* parent) {
    const QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить журнал"),
                                                      QString::fromStdString(LogFile::NameAt(clock_.localNow())),
                                                      QStringLiteral("*.log *.txt"));
    // The name is empty when the operator cancels the dialog; nothing is written or logged then.
    if (!name.isEmpty()) SaveLog(name.toStdString());
}

bool LogFileSwitch::SaveLog(const std::filesystem::path& path) {
    // The lines are taken before the outcome is logged, so the file holds what the window showed.
    const std::vector<std::string> lines = controls_.log().lines();
    LogFile file(path, LogFile::Open::Replace);
    const bool saved = file.appendLines(lines);
    controls_.appendLog((saved ? "Log saved to " : "Can't write ") + path.string());
    return saved;
}

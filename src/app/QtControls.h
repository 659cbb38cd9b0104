// ControlsByName over a window's real Qt widgets, timers and actions: every object's
// objectName is its control name. The name index is built once, after the window's
// controls exist; a name it does not hold (a timer a part of the window asked for later, which
// may go again) is looked for among the window's descendants at each use. The control named "Log" is the
// operator log.
#pragma once

#include "app/ControlsByName.h"
#include "platform/OperatorLog.h"

#include <QHash>
#include <QObject>
#include <QString>

class QPlainTextEdit;
class QTabWidget;
class QWidget;

class QtControls final : public ControlsByName {
public:
    explicit QtControls(QObject* root);

    void setEnabled(std::string_view name, bool enabled) override;
    bool isEnabled(std::string_view name) const override;
    void setChecked(std::string_view name, bool checked) override;
    bool isChecked(std::string_view name) const override;
    std::string text(std::string_view name) const override;
    void setText(std::string_view name, std::string_view text) override;
    int itemIndex(std::string_view name) const override;
    void setItemIndex(std::string_view name, int index) override;
    void addItem(std::string_view list, std::string_view text) override;
    int findItem(std::string_view list, std::string_view text) const override;
    void removeItem(std::string_view list, int index) override;
    void clearItems(std::string_view list) override;
    int itemCount(std::string_view list) const override;
    std::string itemText(std::string_view list, int index) const override;
    bool isItemSelected(std::string_view list, int index) const override;
    void setPosition(std::string_view name, int position) override;
    void setMaximum(std::string_view name, int maximum) override;
    void showPage(std::string_view page) override;
    void startTimer(std::string_view timer) override;
    void stopTimer(std::string_view timer) override;
    bool isTimerActive(std::string_view timer) const override;
    void appendLog(std::string_view text) override;
    void clearLog() override;
    void deleteLastLogLine() override;

    const OperatorLog& log() const { return log_; }
    // Sees every log line as it is added (the log file); empty to stop.
    void setLogSink(std::function<void(std::string_view)> sink) { log_.setLineSink(std::move(sink)); }

private:
    QObject* find(std::string_view name) const;
    template <class T>
    T* find(std::string_view name) const {
        return qobject_cast<T*>(find(name));
    }
    void showLogLines();
    void followNewLogLines();

    QObject* root_;
    QHash<QString, QObject*> index_;
    QPlainTextEdit* logView_ = nullptr;
    OperatorLog log_;
    bool strictNames_ = false;  // ORVIX_STRICT_CONTROL_NAMES=1: an unknown name is fatal
    bool followingLog_ = true;
};

// The page control that holds a page, or nullptr when the widget is not a page.
QTabWidget* pageControlOf(const QWidget* page);

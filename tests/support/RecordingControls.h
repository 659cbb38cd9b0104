// A window-free ControlsByName for tests: it keeps every control's state in maps, knows the
// names it was told about, and records the operator log as lines.
#pragma once

#include "app/ControlsByName.h"
#include "platform/OperatorLog.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class RecordingControls : public ControlsByName {
public:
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

    // Test-side access.
    const std::vector<std::string>& logLines() const { return log_.lines(); }
    // Sees every log line as it is added, also those the log's line limit clears away.
    void setLogLineSink(std::function<void(std::string_view)> sink) { log_.setLineSink(std::move(sink)); }
    void selectItem(std::string_view list, int index, bool selected = true);
    void setSortedList(std::string_view list) { sortedLists_.emplace(list); }
    int position(std::string_view name) const;
    int maximum(std::string_view name) const;
    const std::string& shownPage() const { return shownPage_; }
    // Names whose enabled state was set to true at least once and is still true.
    std::set<std::string> enabledNames() const;
    std::set<std::string> checkedNames() const;

private:
    struct ListItem {
        std::string text;
        bool selected = false;
    };
    std::map<std::string, bool, std::less<>> enabled_;
    std::map<std::string, bool, std::less<>> checked_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, int, std::less<>> itemIndexes_;
    std::map<std::string, std::vector<ListItem>, std::less<>> lists_;
    std::set<std::string, std::less<>> sortedLists_;
    std::map<std::string, int, std::less<>> positions_;
    std::map<std::string, int, std::less<>> maximums_;
    std::set<std::string, std::less<>> activeTimers_;
    std::string shownPage_;
    OperatorLog log_;
};

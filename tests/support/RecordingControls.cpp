/*
 * Keeps the state of named controls in maps and sets keyed by name, so code that drives a window
 * can run without one and a test can read back the result. Setters create an entry on first use,
 * while reads go through a lookup that adds nothing and give a default for an unknown name. List
 * items carry their own selection flag, so it moves and disappears with the item. Log calls pass
 * straight to the log object.
 */
#include "support/RecordingControls.h"

#include <algorithm>

namespace {
// Value is deduced from the fallback, not the map, so text() must pass a std::string to get one
// back. The maps' transparent comparator lets find() take the string_view without building a key.
template <class Map, class Value>
Value valueOr(const Map& map, std::string_view name, Value fallback) {
    const auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

void RecordingControls::setEnabled(std::string_view name, bool enabled) { enabled_[std::string(name)] = enabled; }
bool RecordingControls::isEnabled(std::string_view name) const { return valueOr(enabled_, name, false); }
void RecordingControls::setChecked(std::string_view name, bool checked) { checked_[std::string(name)] = checked; }
bool RecordingControls::isChecked(std::string_view name) const { return valueOr(checked_, name, false); }
std::string RecordingControls::text(std::string_view name) const { return valueOr(texts_, name, std::string()); }
void RecordingControls::setText(std::string_view name, std::string_view text) { texts_[std::string(name)] = text; }

// An index never set reads as -1, which keeps it apart from 0, the first item.
int RecordingControls::itemIndex(std::string_view name) const { return valueOr(itemIndexes_, name, -1); }
void RecordingControls::setItemIndex(std::string_view name, int index) { itemIndexes_[std::string(name)] = index; }

void RecordingControls::addItem(std::string_view list, std::string_view text) {
    auto& items = lists_[std::string(list)];
    if (sortedLists_.count(list)) {
        // The search needs items already in order, so a list has to be marked sorted before it is
        // filled; marking it later does not reorder it. Equal texts go after those present: adding
        // "A" to "A", "C" inserts at index 1.
        const auto at = std::upper_bound(items.begin(), items.end(), text,
                                         [](std::string_view t, const ListItem& item) { return t < item.text; });
        items.insert(at, ListItem{std::string(text)});
    } else {
        items.push_back(ListItem{std::string(text)});
    }
}

int RecordingControls::findItem(std::string_view list, std::string_view text) const {
    const auto it = lists_.find(list);
    if (it == lists_.end()) return -1;
    // With duplicate texts the lowest index wins.
    for (std::size_t i = 0; i < it->second.size(); ++i)
        if (it->second[i].text == text) return static_cast<int>(i);
    return -1;
}

void RecordingControls::removeItem(std::string_view list, int index) {
    const auto it = lists_.find(list);
    if (it == lists_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return;
    // Later items move down by one, so a caller removing several by index should go from the last
    // to the first.
    it->second.erase(it->second.begin() + index);
}

void RecordingControls::clearItems(std::string_view list) { lists_[std::string(list)].clear(); }

int RecordingControls::itemCount(std::string_view list) const {
    const auto it = lists_.find(list);
    return it == lists_.end() ? 0 : static_cast<int>(it->second.size());
}

std::string RecordingControls::itemText(std::string_view list, int index) const {
    const auto it = lists_.find(list);
    if (it == lists_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
    return it->second[index].text;
}

bool RecordingControls::isItemSelected(std::string_view list, int index) const {
    const auto it = lists_.find(list);
    if (it == lists_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
    return it->second[index].selected;
}

void RecordingControls::selectItem(std::string_view list, int index, bool selected) {
    auto& items = lists_[std::string(list)];
    // Other items keep their selection, so several can be selected at once; an index out of range
    // changes nothing.
    if (index >= 0 && index < static_cast<int>(items.size())) items[index].selected = selected;
}

void RecordingControls::setPosition(std::string_view name, int position) { positions_[std::string(name)] = position; }
void RecordingControls::setMaximum(std::string_view name, int maximum) { maximums_[std::string(name)] = maximum; }
int RecordingControls::position(std::string_view name) const { return valueOr(positions_, name, 0); }
int RecordingControls::maximum(std::string_view name) const { return valueOr(maximums_, name, 0); }

void RecordingControls::showPage(std::string_view page) { shownPage_ = page; }
// A set holds each name once, so starting a running timer again changes nothing and one stop ends
// it.
void RecordingControls::startTimer(std::string_view timer) { activeTimers_.emplace(timer); }
void RecordingControls::stopTimer(std::string_view timer) {
    const auto it = activeTimers_.find(timer);
    if (it != activeTimers_.end()) activeTimers_.erase(it);
}
bool RecordingControls::isTimerActive(std::string_view timer) const { return activeTimers_.count(timer) != 0; }

void RecordingControls::appendLog(std::string_view text) { log_.append(text); }
void RecordingControls::clearLog() { log_.clear(); }
void RecordingControls::deleteLastLogLine() { log_.deleteLastLine(); }

std::set<std::string> RecordingControls::enabledNames() const {
    std::set<std::string> names;
    for (const auto& [name, on] : enabled_)
        if (on) names.insert(name);
    return names;
}

std::set<std::string> RecordingControls::checkedNames() const {
    std::set<std::string> names;
    for (const auto& [name, on] : checked_)
        if (on) names.insert(name);
    return names;
}

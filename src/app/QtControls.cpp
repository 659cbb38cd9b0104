/*
 * Turns control names into Qt objects and works on each by its actual class. Methods that take a
 * name go through find and test the result with qobject_cast; outside strict mode, a missing
 * object or a class the method does not handle makes a setter do nothing and a getter return
 * false, 0, -1 or an empty text. The log goes another way: log_ holds the lines, and the view
 * shows them, either extended line by line or filled afresh.
 */
#include "app/QtControls.h"

#include "app/HostEdit.h"
#include "app/MaskEdit.h"
#include "app/RadioGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string toStd(const QString& text) { return text.toStdString(); }
}  // namespace

// Climbs two levels, from the page to the stack and from there to the tab widget. A null page, a
// widget outside a stack, or a stack that belongs to no tab widget gives nullptr, so callers may
// pass a failed lookup straight in.
QTabWidget* pageControlOf(const QWidget* page) {
    // A QTabWidget keeps its pages in an inner QStackedWidget.
    const QWidget* stack = page ? page->parentWidget() : nullptr;
    if (!qobject_cast<const QStackedWidget*>(stack)) return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

QtControls::QtControls(QObject* root) : root_(root) {
    index_.insert(root->objectName(), root);
    // insert replaces an earlier entry, so when two objects share a name the one found later is
    // kept.
    for (QObject* child : root->findChildren<QObject*>())
        if (!child->objectName().isEmpty()) index_.insert(child->objectName(), child);
    // A window need not have a log view: the pointer is then null and log_ alone keeps the lines.
    logView_ = qobject_cast<QPlainTextEdit*>(index_.value(QStringLiteral("Log")));
    // An unset or non-numeric variable reads as 0 and leaves strict names off.
    strictNames_ = qEnvironmentVariableIntValue("ORVIX_STRICT_CONTROL_NAMES") != 0;
    followNewLogLines();
}

// The log view follows the newest line unless the operator has scrolled up to read. Judged by
// the vertical scroll bar alone (the view's own test fails once long lines bring a horizontal
// bar), and kept up when the range grows later, as the view lays out new lines.
void QtControls::followNewLogLines() {
    if (!logView_) return;
    QScrollBar* scroll = logView_->verticalScrollBar();
    // Each change of the bar's value, by hand or from code, decides anew whether to follow: with a
    // maximum of 200, 200 follows and 199 does not.
    QObject::connect(scroll, &QScrollBar::valueChanged, logView_,
                     [this, scroll](int value) { followingLog_ = value >= scroll->maximum(); });
    QObject::connect(scroll, &QScrollBar::rangeChanged, logView_, [this, scroll](int, int maximum) {
        // A growing range does not move the bar, so followingLog_ still tells where it stood
        // before. If the maximum goes from 200 to 210, a bar at 200 is taken on to 210.
        if (followingLog_) scroll->setValue(maximum);
    });
}

QObject* QtControls::find(std::string_view name) const {
    const QString key = toQString(name);
    QObject* object = index_.value(key);
    if (!object) {
        object = root_->findChild<QObject*>(key);
        if (object) index_.insert(key, object);
    }
    // A name that finds nothing is ignored, as the parts expect; under test it is a typo that
    // would silently do nothing, so it stops the program with the name.
    if (!object && strictNames_) qFatal("No control named %.*s", static_cast<int>(name.size()), name.data());
    return object;
}

void QtControls::setEnabled(std::string_view name, bool enabled) {
    QObject* object = find(name);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        // A tab page is switched through its tab, so the operator cannot select it while it is
        // disabled.
        if (QTabWidget* pages = pageControlOf(widget))
            pages->setTabEnabled(pages->indexOf(widget), enabled);
        else
            widget->setEnabled(enabled);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        // Menu entries and tool buttons that show the action follow its state.
        action->setEnabled(enabled);
    }
}

// A button left enabled inside a disabled group box still answers true. A tab page answers for its
// tab, to match setEnabled.
bool QtControls::isEnabled(std::string_view name) const {
    QObject* object = find(name);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QTabWidget* pages = pageControlOf(widget)) return pages->isTabEnabled(pages->indexOf(widget));
        // The control's own state, whatever its parents' state is.
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    }
    if (auto* action = qobject_cast<QAction*>(object)) return action->isEnabled();
    return false;
}

// A change made here emits toggled but not clicked or triggered, so only slots on toggled run.
void QtControls::setChecked(std::string_view name, bool checked) {
    if (auto* button = find<QAbstractButton>(name))
        button->setChecked(checked);
    else if (auto* action = find<QAction>(name))
        action->setChecked(checked);
}

bool QtControls::isChecked(std::string_view name) const {
    if (const auto* button = find<QAbstractButton>(name)) return button->isChecked();
    const auto* action = find<QAction>(name);
    return action && action->isChecked();
}

// The order of the casts matters, as the first class that fits decides which property is the text.
std::string QtControls::text(std::string_view name) const {
    QObject* object = find(name);
    // Tried ahead of QLineEdit so that a mask field gives its value() and not the text() of a line
    // edit.
    if (auto* edit = qobject_cast<MaskEdit*>(object)) return toStd(edit->value());
    if (auto* edit = qobject_cast<QLineEdit*>(object)) return toStd(edit->text());
    if (auto* label = qobject_cast<QLabel*>(object)) return toStd(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return toStd(button->text());
    if (auto* combo = qobject_cast<QComboBox*>(object)) return toStd(combo->currentText());
    if (auto* group = qobject_cast<QGroupBox*>(object)) return toStd(group->title());
    if (auto* action = qobject_cast<QAction*>(object)) return toStd(action->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) return toStd(memo->toPlainText());
    // Must stay last: labels, buttons and edits are QWidgets too and would give their window
    // titles here.
    if (auto* widget = qobject_cast<QWidget*>(object)) return toStd(widget->windowTitle());
    return {};
}

// Unlike text(), this leaves a QPlainTextEdit and a plain widget's title alone. A combo box that
// is not editable takes only a text it has among its items and otherwise keeps its choice.
void QtControls::setText(std::string_view name, std::string_view text) {
    QObject* object = find(name);
    const QString value = toQString(text);
    // QLineEdit::setText is not virtual, so a HostEdit is picked out first and called by its own
    // type.
    if (auto* host = qobject_cast<HostEdit*>(object))
        host->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(object))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->setCurrentText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(value);
    else if (auto* action = qobject_cast<QAction*>(object))
        action->setText(value);
}

// -1 means nothing chosen as well as a control without items.
int QtControls::itemIndex(std::string_view name) const {
    QObject* object = find(name);
    if (auto* group = qobject_cast<RadioGroup*>(object)) return group->itemIndex();
    if (auto* combo = qobject_cast<QComboBox*>(object)) return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(object)) return list->currentRow();
    return -1;
}

// An index of -1 clears the choice in a combo box or list, while a RadioGroup has no button of
// that number and keeps its choice.
void QtControls::setItemIndex(std::string_view name, int index) {
    QObject* object = find(name);
    if (auto* group = qobject_cast<RadioGroup*>(object))
        group->setItemIndex(index);
    else if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->setCurrentIndex(index);
    else if (auto* list = qobject_cast<QListWidget*>(object))
        list->setCurrentRow(index);
}

void QtControls::addItem(std::string_view list, std::string_view text) {
    if (auto* widget = find<QListWidget>(list))
        widget->addItem(toQString(text));
    else if (auto* combo = find<QComboBox>(list))
        combo->addItem(toQString(text));
}

// Matches the whole text with its case in both classes, and gives the first of several equal
// items.
int QtControls::findItem(std::string_view list, std::string_view text) const {
    const QString value = toQString(text);
    if (auto* widget = find<QListWidget>(list)) {
        for (int i = 0; i < widget->count(); ++i)
            if (widget->item(i)->text() == value) return i;
        return -1;
    }
    if (auto* combo = find<QComboBox>(list)) return combo->findText(value, Qt::MatchExactly);
    return -1;
}

void QtControls::removeItem(std::string_view list, int index) {
    if (auto* widget = find<QListWidget>(list)) {
        // takeItem hands ownership to the caller, hence the delete. Later items move up: after
        // removing 1 from A, B, C, the index 1 means C, so several removals should run from the
        // highest index down.
        if (index >= 0 && index < widget->count()) delete widget->takeItem(index);
    } else if (auto* combo = find<QComboBox>(list)) {
        combo->removeItem(index);
    }
}

void QtControls::clearItems(std::string_view list) {
    if (auto* widget = find<QListWidget>(list))
        widget->clear();
    else if (auto* combo = find<QComboBox>(list))
        combo->clear();
}

int QtControls::itemCount(std::string_view list) const {
    if (auto* widget = find<QListWidget>(list)) return widget->count();
    if (auto* combo = find<QComboBox>(list)) return combo->count();
    return 0;
}

// An index out of range gives an empty text for both classes.
std::string QtControls::itemText(std::string_view list, int index) const {
    if (auto* widget = find<QListWidget>(list)) {
        const QListWidgetItem* item = widget->item(index);
        return item ? toStd(item->text()) : std::string();
    }
    if (auto* combo = find<QComboBox>(list)) return toStd(combo->itemText(index));
    return {};
}

// Answers for list widgets only; a combo box's current item gives false.
bool QtControls::isItemSelected(std::string_view list, int index) const {
    if (auto* widget = find<QListWidget>(list)) {
        const QListWidgetItem* item = widget->item(index);
        return item && item->isSelected();
    }
    return false;
}

// QProgressBar ignores a value outside its range: with a maximum of 100, 150 is dropped. Raise the
// maximum first, then set the position.
void QtControls::setPosition(std::string_view name, int position) {
    if (auto* bar = find<QProgressBar>(name)) bar->setValue(position);
}

void QtControls::setMaximum(std::string_view name, int maximum) {
    if (auto* bar = find<QProgressBar>(name)) bar->setMaximum(maximum);
}

void QtControls::showPage(std::string_view page) {
    auto* widget = find<QWidget>(page);
    // pageControlOf accepts null, so an unknown name ends here without effect.
    if (QTabWidget* pages = pageControlOf(widget)) pages->setCurrentWidget(widget);
}

void QtControls::startTimer(std::string_view timer) {
    // Uses the interval the timer already has; a running timer begins its interval again.
    if (auto* t = find<QTimer>(timer)) t->start();
}

void QtControls::stopTimer(std::string_view timer) {
    if (auto* t = find<QTimer>(timer)) t->stop();
}

bool QtControls::isTimerActive(std::string_view timer) const {
    const auto* t = find<QTimer>(timer);
    return t && t->isActive();
}

void QtControls::appendLog(std::string_view text) {
    const std::size_t before = log_.lines().size();
    // An empty document cannot tell an empty first line from no line: rebuild it then.
    if (log_.append(text) || !logView_ || logView_->document()->isEmpty()) {
        // Also taken without a view, where it does nothing; the text is in log_ by then, as append
        // is the first operand and has run.
        showLogLines();
        return;
    }
    for (std::size_t i = before; i < log_.lines().size(); ++i)
        logView_->appendPlainText(QString::fromStdString(log_.lines()[i]));
}

void QtControls::clearLog() {
    log_.clear();
    showLogLines();
}

void QtControls::deleteLastLogLine() {
    log_.deleteLastLine();
    showLogLines();
}

void QtControls::showLogLines() {
    if (!logView_) return;
    QStringList lines;
    for (const std::string& line : log_.lines()) lines << QString::fromStdString(line);
    logView_->setPlainText(lines.join(QLatin1Char('\n')));
    // Goes to the newest line even if the operator had scrolled up. When this moves the bar,
    // valueChanged turns following on again.
    logView_->verticalScrollBar()->setValue(logView_->verticalScrollBar()->maximum());
}

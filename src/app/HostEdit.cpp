#include "app/HostEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace {
// The longest host name the resolver takes.
constexpr int kHostNameLength = 253;

bool hasLetter(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter()) return true;
    return false;
}
}  // namespace

HostEdit::HostEdit(QWidget* parent) : MaskEdit(kAddressMask, parent) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (inputMask().isEmpty() && text.isEmpty()) useMask(true);
    });
}

void HostEdit::useMask(bool on) {
    if (on == !inputMask().isEmpty()) return;
    setInputMask(on ? translateMask(kAddressMask).qtMask : QString());
    if (!on) setMaxLength(kHostNameLength);
}

void HostEdit::prepareFor(const QString& incoming) {
    if (inputMask().isEmpty() || !hasLetter(incoming)) return;
    QString shown = displayText();
    if (hasSelectedText()) shown.remove(selectionStart(), selectionLength());
    QString typed;
    for (const QChar c : shown)
        if (c.isDigit() || c == QLatin1Char('.')) typed += c;
    if (typed.count(QLatin1Char('.')) == typed.size()) typed.clear();
    useMask(false);
    QLineEdit::setText(typed);
}

void HostEdit::setText(const QString& text) {
    useMask(!hasLetter(text));
    QLineEdit::setText(text);
}

void HostEdit::paste() {
    prepareFor(QGuiApplication::clipboard()->text());
    QLineEdit::paste();
}

void HostEdit::keyPressEvent(QKeyEvent* event) {
    prepareFor(event->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : event->text());
    MaskEdit::keyPressEvent(event);
}

void HostEdit::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasText()) prepareFor(event->mimeData()->text());
    MaskEdit::dropEvent(event);
}

// Qt's menu pastes through QLineEdit::paste; its "Paste", known by that connection, is led here
// instead.
void HostEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions())
        if (disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, &HostEdit::paste);
    menu->exec(event->globalPos());
}

// A middle click pastes the selection of systems that have one (X11), at the cursor: what is
// selected in the field stays, as Qt's own middle click keeps it.
void HostEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        prepareFor(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
    MaskEdit::mouseReleaseEvent(event);
}

#include "app/HostEdit.h"

#include <QKeyEvent>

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

void HostEdit::setEntry(const QString& text) {
    useMask(!hasLetter(text));
    setText(text);
}

void HostEdit::keyPressEvent(QKeyEvent* event) {
    if (!inputMask().isEmpty() && hasLetter(event->text())) {
        // What was typed in the mask so far stays, without the mask's blanks.
        QString typed = text().remove(QLatin1Char(' '));
        if (typed.count(QLatin1Char('.')) == typed.size()) typed.clear();
        useMask(false);
        setText(typed);
    }
    MaskEdit::keyPressEvent(event);
}

/*
 * Shows texts and yes/no questions as Qt message boxes over parent_, converting each UTF-8 view to
 * a QString.
 */
#include "platform/QtPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString title() { return QApplication::applicationDisplayName(); }
}  // namespace

void QtPrompt::message(std::string_view text) { QMessageBox::information(parent_, title(), toQString(text)); }

bool QtPrompt::question(std::string_view text, std::string_view caption) {
    // No is the default button and closing the box counts as No, so only an explicit Yes returns
    // true.
    return QMessageBox::question(parent_, toQString(caption), toQString(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtPrompt::exception(std::string_view text) { QMessageBox::critical(parent_, title(), toQString(text)); }

/*
 * Lays out a read-only label above a Close button; the label starts empty and gets its words
 * through setText.
 */
#include "app/AboutWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), text_(new QLabel) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    text_->setObjectName(QStringLiteral("AboutTextLabel"));
    // Plain text stops Qt from guessing at rich text, so a path containing < or & appears exactly
    // as written.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->setObjectName(QStringLiteral("AboutButtons"));
    // Close has the reject role, so the box emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
}

void AboutWindow::setText(const std::string& text) { text_->setText(QString::fromStdString(text)); }

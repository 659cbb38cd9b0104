// A line edit with an input mask written in the bench's own mask notation:
//   "<mask>;<keep literals 1/0>;<blank>", where in <mask> '9' is an optional digit, '0' a
//   required digit, 'l' an optional letter and every other character a literal.
// Qt's notation differs ('9' required, '0' optional, 'a' optional letter, and text() always
// keeps the literals), so the mask is translated and value() gives the text the way the bench
// reads it: with the literals when they are kept, otherwise only the input positions.
#pragma once

#include <QLineEdit>

struct TranslatedMask {
    QString qtMask;  // for QLineEdit::setInputMask
    bool keepLiterals = true;
    QList<bool> isInput;  // per position of the mask: an input position (true) or a literal
};

TranslatedMask translateMask(const QString& mask);

// The caster's and the proxy's address: four three-digit fields with dots, as typed.
inline const QString kAddressMask = QStringLiteral("999.999.999.999;1;_");

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    MaskEdit(const QString& mask, QWidget* parent = nullptr);

    // With literals kept: the text with its literals and without blanks ("192.168.1.10").
    // Without: one character per input position, a blank position as a space ("05545123N").
    QString value() const;

private:
    TranslatedMask mask_;
};

/*
 * Translates the bench's masks into Qt's and reads the field back by position. translateMask()
 * runs once, in the constructor, and value() relies on the position table it leaves behind.
 */
#include "app/MaskEdit.h"

TranslatedMask translateMask(const QString& mask) {
    const QStringList fields = mask.split(QLatin1Char(';'));
    TranslatedMask result;
    // Only an explicit "0" drops the literals; a missing field keeps them.
    result.keepLiterals = fields.size() < 2 || fields[1] != QLatin1String("0");
    const QString blank = fields.size() >= 3 && !fields[2].isEmpty() ? fields[2].left(1) : QStringLiteral(" ");
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    for (const QChar c : fields[0]) {
        if (c == QLatin1Char('9')) {
            result.qtMask += QLatin1Char('0');
            result.isInput << true;
        } else if (c == QLatin1Char('0')) {
            result.qtMask += QLatin1Char('9');
            result.isInput << true;
        } else if (c == QLatin1Char('l')) {
            result.qtMask += QLatin1Char('a');
            result.isInput << true;
        } else {
            // An escaped literal takes two characters in qtMask but one on screen, so isInput gets
            // one entry and stays aligned with displayText().
            if (qtSpecial.contains(c)) result.qtMask += QLatin1Char('\\');
            result.qtMask += c;
            result.isInput << false;
        }
    }
    result.qtMask += QLatin1Char(';') + blank;
    return result;
}

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent), mask_(translateMask(mask)) {
    setInputMask(mask_.qtMask);
}

QString MaskEdit::value() const {
    if (mask_.keepLiterals) return text();
    // displayText() holds every position, the blank character where nothing was typed.
    const QString shown = displayText();
    // translateMask() puts the blank character last, so qtMask is never empty.
    const QChar blank = mask_.qtMask.back();
    QString result;
    for (qsizetype i = 0; i < shown.size() && i < mask_.isInput.size(); ++i)
        if (mask_.isInput[i]) result += shown[i] == blank ? QLatin1Char(' ') : shown[i];
    return result;
}

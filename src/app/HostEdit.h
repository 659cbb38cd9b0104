// The caster's address field: the four-number address mask as before, which gives way to a
// plain entry as soon as a letter comes in (a host name), and returns when the entry is emptied.
// A letter may come typed, pasted (keys, context menu, middle click), dropped or set from code:
// each takes the same way, so the mask never eats the letters of a host name. Text without
// letters (an address with numbers) goes into the mask.
#pragma once

#include "app/MaskEdit.h"

class HostEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit HostEdit(QWidget* parent = nullptr);

    // Shows `text`: in the address mask when it holds no letter, as a host name otherwise.
    // QLineEdit::setText is not virtual; this one hides it, so code that holds the field as a
    // HostEdit (the controls by name, the settings store) gets the switch.
    void setText(const QString& text);

public slots:
    // As QLineEdit::paste (which it hides, for the same reason), after the switch.
    void paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Before `incoming` goes in: a letter in it ends the mask, keeping what was typed in the
    // mask outside the selection (the selection is what the incoming text replaces).
    void prepareFor(const QString& incoming);
    void useMask(bool on);
};

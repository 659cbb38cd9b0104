// The caster's address field: the four-number address mask as before, which gives way to a
// plain entry as soon as the operator types a letter (a host name), and returns when the entry
// is emptied. A text set from code or the settings store takes the form that fits it.
#pragma once

#include "app/MaskEdit.h"

class HostEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit HostEdit(QWidget* parent = nullptr);

    // Shows `text`: in the address mask when it holds no letter, as a host name otherwise.
    void setEntry(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void useMask(bool on);
};

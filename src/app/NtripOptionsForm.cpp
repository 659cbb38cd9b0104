/*
 * Lets a dialog close only if its query, when set, agrees.
 */
#include "app/NtripOptionsForm.h"

NtripOptionsForm::NtripOptionsForm(QWidget* parent) : QDialog(parent) {}

void NtripOptionsForm::done(int result) {
    if (closeQuery_ && !closeQuery_()) return;
    QDialog::done(result);
}

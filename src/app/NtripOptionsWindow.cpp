/*
 * Refuses a close by returning before QDialog::done, which would end the dialog.
 */
#include "app/NtripOptionsWindow.h"

NtripOptionsWindow::NtripOptionsWindow(QWidget* parent) : QDialog(parent) {}

void NtripOptionsWindow::done(int result) {
    if (closeQuery_ && !closeQuery_()) return;
    QDialog::done(result);
}

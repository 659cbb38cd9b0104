/*
 * Sets up a modal dialog with its object name and title.
 */
#include "update/UpdateU.h"

TUpdateForm::TUpdateForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Update Window"));
    setModal(true);
}

#include "update/UpOptions.h"

TUpdateOptionsForm::TUpdateOptionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UpdateOptionsForm"));
    setWindowTitle(QStringLiteral("Настройки обновления"));
    setModal(true);
}

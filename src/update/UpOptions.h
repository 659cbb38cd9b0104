// TUpdateOptionsForm: the window that sets how often the bench checks for a newer release.
#pragma once

#include <QDialog>

class TUpdateOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TUpdateOptionsForm(QWidget* parent = nullptr);
};

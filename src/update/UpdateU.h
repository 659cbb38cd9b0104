// TUpdateForm: the window that downloads and opens a newer release of the bench.
#pragma once

#include <QDialog>

class TUpdateForm : public QDialog {
    Q_OBJECT
public:
    explicit TUpdateForm(QWidget* parent = nullptr);
};

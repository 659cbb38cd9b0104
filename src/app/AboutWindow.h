// AboutWindow: the "О программе" window (AboutForm), a text the operator can select and copy and a
// close button. The main window fills in the text each time it shows it, so it says what holds now.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    void setText(const std::string& text);

private:
    QLabel* text_;
};

// A titled group of radio buttons addressed by item index, like a radio group control:
// selecting another item, by the operator or from code, emits itemSelected.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);

    int itemIndex() const { return buttons_.checkedId(); }
    void setItemIndex(int index);

signals:
    void itemSelected(int index);

private:
    QButtonGroup buttons_;
};

/*
 * Gives each radio button its item's index as QButtonGroup id, so the group alone holds the
 * choice.
 */
#include "app/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent) {
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_.addButton(button, i);
        // Fills row by row: with 3 columns, item 4 lands in row 1, column 1.
        layout->addWidget(button, i / columns, i % columns);
    }
    connect(&buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A new choice toggles two buttons; only the one switched on is reported.
        if (checked) emit itemSelected(id);
    });
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_.button(index)) button->setChecked(true);
}

#include "receiver/BinrIdLists.h"

#include <string>

void BinrIdLists::BINRIdAddBtnClick() {
    const int count = controls_.itemCount(kIncoming);
    for (int i = 0; i < count; ++i) {
        if (!controls_.isItemSelected(kIncoming, i)) continue;
        const std::string id = controls_.itemText(kIncoming, i);
        if (!IsPicked(id)) controls_.addItem(kPicked, id);
    }
}

void BinrIdLists::BINRIdAddAllBtnClick() {
    controls_.clearItems(kPicked);
    const int count = controls_.itemCount(kIncoming);
    for (int i = 0; i < count; ++i) controls_.addItem(kPicked, controls_.itemText(kIncoming, i));
}

void BinrIdLists::BINRIdRemBtnClick() {
    const int count = controls_.itemCount(kPicked);
    for (int i = 0; i < count; ++i) {
        if (controls_.isItemSelected(kPicked, i)) {
            controls_.removeItem(kPicked, i);
            return;
        }
    }
}

void BinrIdLists::BINRIdRemAllBtnClick() { controls_.clearItems(kPicked); }

void BinrIdLists::Clear() {
    controls_.clearItems(kIncoming);
    controls_.clearItems(kPicked);
}

void BinrIdLists::NoteIncoming(std::string_view id) {
    if (controls_.findItem(kIncoming, id) < 0) controls_.addItem(kIncoming, id);
}

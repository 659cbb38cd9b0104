// The BINR id lists' view on the main window: BINRInList (incoming ids) and BINROutList (picked).
#pragma once

#include "app/ControlsByName.h"
#include "receiver/BinrIdListsView.h"

// Holds no copy of the ids: the two list controls are the storage, and each call reads or changes
// them directly. A position is therefore valid only for the list's contents at the moment of the
// call.
class BinrIdListsControls final : public BinrIdListsView {
public:
    static constexpr const char* kIncoming = "BINRInList";
    static constexpr const char* kPicked = "BINROutList";

    // `controls` outlives the view.
    explicit BinrIdListsControls(ControlsByName& controls) : controls_(controls) {}

    int count(BinrIdList list) const override { return controls_.itemCount(nameOf(list)); }
    std::string id(BinrIdList list, int position) const override { return controls_.itemText(nameOf(list), position); }
    bool isSelected(BinrIdList list, int position) const override {
        return controls_.isItemSelected(nameOf(list), position);
    }
    // findItem gives a position, so 0 is a match on the first row and only a negative result means
    // absent.
    bool contains(BinrIdList list, std::string_view id) const override {
        return controls_.findItem(nameOf(list), id) >= 0;
    }
    void add(BinrIdList list, std::string_view id) override { controls_.addItem(nameOf(list), id); }
    void remove(BinrIdList list, int position) override { controls_.removeItem(nameOf(list), position); }
    void clear(BinrIdList list) override { controls_.clearItems(nameOf(list)); }

private:
    // Every method picks its control here. Anything but Incoming maps to the picked list, so a
    // third BinrIdList value would silently act on that one.
    static const char* nameOf(BinrIdList list) { return list == BinrIdList::Incoming ? kIncoming : kPicked; }

    ControlsByName& controls_;
};

// The BINR page's two id lists under test, kept as the window's lists keep them: the incoming
// list sorts itself and lets several ids be selected, the picked list keeps the order ids were
// added in and lets one be selected.
#pragma once

#include "receiver/BinrIdListsView.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

class RecordingBinrIdLists final : public BinrIdListsView {
public:
    int count(BinrIdList list) const override { return static_cast<int>(of(list).size()); }
    std::string id(BinrIdList list, int position) const override { return at(list, position).id; }
    bool isSelected(BinrIdList list, int position) const override { return at(list, position).selected; }
    bool contains(BinrIdList list, std::string_view id) const override { return find(list, id) >= 0; }
    void add(BinrIdList list, std::string_view id) override {
        std::vector<Item>& items = of(list);
        auto place = items.end();
        if (list == BinrIdList::Incoming)
            place = std::upper_bound(items.begin(), items.end(), id,
                                     [](std::string_view text, const Item& item) { return text < item.id; });
        items.insert(place, Item{std::string(id), false});
    }
    void remove(BinrIdList list, int position) override { of(list).erase(of(list).begin() + position); }
    void clear(BinrIdList list) override { of(list).clear(); }

    // The operator selects the item with this id (the picked list keeps only one selected).
    void select(BinrIdList list, std::string_view id) {
        const int position = find(list, id);
        if (position < 0) return;
        if (list == BinrIdList::Picked)
            for (Item& item : of(list)) item.selected = false;
        of(list)[static_cast<std::size_t>(position)].selected = true;
    }
    // The ids in the order the list shows them.
    std::vector<std::string> ids(BinrIdList list) const {
        std::vector<std::string> result;
        for (const Item& item : of(list)) result.push_back(item.id);
        return result;
    }

private:
    struct Item {
        std::string id;
        bool selected;
    };
    std::vector<Item>& of(BinrIdList list) { return list == BinrIdList::Incoming ? incoming_ : picked_; }
    const std::vector<Item>& of(BinrIdList list) const { return list == BinrIdList::Incoming ? incoming_ : picked_; }
    const Item& at(BinrIdList list, int position) const { return of(list).at(static_cast<std::size_t>(position)); }
    int find(BinrIdList list, std::string_view id) const {
        const std::vector<Item>& items = of(list);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].id == id) return static_cast<int>(i);
        return -1;
    }

    std::vector<Item> incoming_;
    std::vector<Item> picked_;
};

// The BINR page's two id lists as a harness sees them: the incoming list sorted as the page's own
// list keeps it, the picked one in the order added. An id that is not two upper-case hex digits,
// or one added to a list that already holds it, means the id lists part let a stream's bytes
// through unchecked: the harness stops with it.
#pragma once

#include "receiver/BinrIdListsView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

class CheckedBinrIdLists final : public BinrIdListsView {
public:
    int count(BinrIdList list) const override { return static_cast<int>(of(list).size()); }
    std::string id(BinrIdList list, int position) const override { return of(list).at(position); }
    bool isSelected(BinrIdList, int) const override { return false; }
    bool contains(BinrIdList list, std::string_view id) const override {
        return std::find(of(list).begin(), of(list).end(), id) != of(list).end();
    }
    void add(BinrIdList list, std::string_view id) override {
        const bool hex = id.size() == 2 && std::all_of(id.begin(), id.end(), [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                         });
        if (!hex || contains(list, id)) {
            std::fprintf(stderr, "id list got \"%.*s\"\n", static_cast<int>(id.size()), id.data());
            std::abort();
        }
        std::vector<std::string>& ids = of(list);
        ids.emplace_back(id);
        if (list == BinrIdList::Incoming) std::sort(ids.begin(), ids.end());
    }
    void remove(BinrIdList list, int position) override { of(list).erase(of(list).begin() + position); }
    void clear(BinrIdList list) override { of(list).clear(); }

private:
    std::vector<std::string>& of(BinrIdList list) { return list == BinrIdList::Incoming ? incoming_ : picked_; }
    const std::vector<std::string>& of(BinrIdList list) const {
        return list == BinrIdList::Incoming ? incoming_ : picked_;
    }

    std::vector<std::string> incoming_;
    std::vector<std::string> picked_;
};

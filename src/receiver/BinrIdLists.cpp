/*
 * Carries out the moves between the two lists directly on the view, which holds all their contents
 * and selections; nothing is cached here, so each query sees the lists as they stand.
 */
#include "receiver/BinrIdLists.h"

#include <string>

void BinrIdLists::pickSelected() {
    const int count = view_.count(BinrIdList::Incoming);
    for (int i = 0; i < count; ++i) {
        if (!view_.isSelected(BinrIdList::Incoming, i)) continue;
        const std::string id = view_.id(BinrIdList::Incoming, i);
        // Asked again for each id, so one already picked, even earlier in this loop, is not added
        // twice.
        if (!IsPicked(id)) view_.add(BinrIdList::Picked, id);
    }
}

void BinrIdLists::pickAll() {
    // Emptied first, so ids picked earlier are neither doubled nor left out of order.
    view_.clear(BinrIdList::Picked);
    const int count = view_.count(BinrIdList::Incoming);
    for (int i = 0; i < count; ++i) view_.add(BinrIdList::Picked, view_.id(BinrIdList::Incoming, i));
}

void BinrIdLists::unpickSelected() {
    const int count = view_.count(BinrIdList::Picked);
    for (int i = 0; i < count; ++i) {
        if (view_.isSelected(BinrIdList::Picked, i)) {
            view_.remove(BinrIdList::Picked, i);
            // Stops at the first hit, because a removal shifts the later positions and makes
            // `count` stale.
            return;
        }
    }
}

void BinrIdLists::unpickAll() { view_.clear(BinrIdList::Picked); }

void BinrIdLists::Clear() {
    view_.clear(BinrIdList::Incoming);
    view_.clear(BinrIdList::Picked);
}

void BinrIdLists::NoteIncoming(std::string_view id) {
    if (!view_.contains(BinrIdList::Incoming, id)) view_.add(BinrIdList::Incoming, id);
}

// The BINR page's two id lists: the incoming list holds every id seen in the BINR stream (two
// upper-case hex digits, kept sorted, several selectable), the picked list the ids whose frames
// are recorded in the binr capture file and so relayed to the receiver (in the order added, one
// selectable). The four buttons between them move ids across; both lists empty at every caster
// connect.
#pragma once

#include "receiver/BinrIdListsView.h"

#include <string_view>

class BinrIdLists {
public:
    // `view` outlives the lists.
    explicit BinrIdLists(BinrIdListsView& view) : view_(view) {}

    // ">": appends each selected incoming id that is not picked yet, in list order.
    void pickSelected();
    // ">>": the picked list becomes a copy of the incoming list, in its sorted order.
    void pickAll();
    // "<": removes the selected picked id, if any.
    void unpickSelected();
    // "<<": removes every picked id.
    void unpickAll();

    // At every caster connect: both lists empty.
    void Clear();
    // An id seen in the stream joins the incoming list once.
    void NoteIncoming(std::string_view id);
    // Whether the frames of this id are recorded.
    bool IsPicked(std::string_view id) const { return view_.contains(BinrIdList::Picked, id); }

private:
    BinrIdListsView& view_;
};

// The BINR page's two id lists: BINRInList holds every id seen in the BINR stream (two upper-case
// hex digits, kept sorted, several selectable), BINROutList the ids whose frames are recorded in
// the binr capture file and so relayed to the receiver (in the order added, one selectable). The
// four buttons between them move ids across; both lists empty at every caster connect.
#pragma once

#include "platform/ControlsByName.h"

#include <string_view>

class BinrIdLists {
public:
    static constexpr const char* kIncoming = "BINRInList";
    static constexpr const char* kPicked = "BINROutList";

    // `controls` outlives the lists.
    explicit BinrIdLists(ControlsByName& controls) : controls_(controls) {}

    // ">": appends each selected incoming id that is not picked yet, in list order.
    void BINRIdAddBtnClick();
    // ">>": the picked list becomes a copy of the incoming list, in its sorted order.
    void BINRIdAddAllBtnClick();
    // "<": removes the selected picked id, if any.
    void BINRIdRemBtnClick();
    // "<<": removes every picked id.
    void BINRIdRemAllBtnClick();

    // At every caster connect: both lists empty.
    void Clear();
    // An id seen in the stream joins the incoming list once.
    void NoteIncoming(std::string_view id);
    // Whether the frames of this id are recorded.
    bool IsPicked(std::string_view id) const { return controls_.findItem(kPicked, id) >= 0; }

private:
    ControlsByName& controls_;
};

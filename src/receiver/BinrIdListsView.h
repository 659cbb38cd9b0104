// The BINR page's two id lists as the id lists part sees them: the incoming ids (every id seen in
// the stream, sorted by the list itself, several selectable) and the picked ids (whose frames are
// relayed, in the order added, one selectable). Positions count from 0.
#pragma once

#include <string>
#include <string_view>

enum class BinrIdList { Incoming, Picked };

class BinrIdListsView {
public:
    virtual ~BinrIdListsView() = default;

    virtual int count(BinrIdList list) const = 0;
    virtual std::string id(BinrIdList list, int position) const = 0;
    virtual bool isSelected(BinrIdList list, int position) const = 0;
    virtual bool contains(BinrIdList list, std::string_view id) const = 0;
    virtual void add(BinrIdList list, std::string_view id) = 0;
    virtual void remove(BinrIdList list, int position) = 0;
    virtual void clear(BinrIdList list) = 0;
};

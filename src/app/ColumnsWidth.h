// The width a table or tree needs to show every column whole, without horizontal scrolling:
// what a window gives such a view so that nothing in it is cut.
#pragma once

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QScrollBar>

inline int widthShowingEveryColumn(const QAbstractScrollArea& view, const QHeaderView& columns,
                                   const QHeaderView* rows = nullptr) {
    int width = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
    for (int section = 0; section < columns.count(); ++section)
        if (!columns.isSectionHidden(section)) width += columns.sectionSize(section);
    if (rows && !rows->isHidden()) width += rows->width();
    return width;
}

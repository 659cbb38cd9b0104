// The sourcetable picker's rows as a Qt item model over the compact rows of the caster's table.
// Reading the table, sorting it and filtering it run in slices of a few milliseconds on the
// window's events, so a table of hundreds of thousands of streams never stalls the window; a
// small table is done within its first slice, at once. The view shows the last finished result
// until the next one is ready: rows appear once the table is read and sorted, and a new filter
// text or sort order replaces them when it is through.
#pragma once

#include "caster/GgaSentence.h"
#include "caster/SliceSort.h"
#include "caster/SourcetableRows.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SourcetableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SourcetableModel(std::string text, std::optional<GgaPosition> reference, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Shows only the rows with `text` in any cell, letters in either case; all when empty.
    void setFilter(const QString& text);
    // True while a reading, sorting or filtering is under way.
    bool busy() const { return stage_ != Stage::Done; }

    // The stream shown in a row, and the row that shows a stream (by its place in the table).
    std::optional<SourcetableStream> stream(int row) const;
    std::optional<std::uint32_t> streamIndex(int row) const;
    std::optional<int> rowOf(std::uint32_t streamIndex) const;

private:
    enum class Stage { Reading, Sorting, Filtering, Done };

    // Runs one slice of the work under way and schedules the next while there is more.
    void work();
    void startSort();
    void startFilter();
    bool less(std::uint32_t a, std::uint32_t b) const;

    SourcetableRows rows_;
    Stage stage_ = Stage::Reading;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::string needle_;
    SliceSort sorter_;
    std::vector<std::uint32_t> sorted_;    // every stream in the sort order
    std::vector<std::uint32_t> matching_;  // the filter's result so far
    std::size_t filtered_ = 0;             // how much of sorted_ the filter has looked at
    std::vector<std::uint32_t> shown_;     // the rows the view shows
    QTimer slice_;
};

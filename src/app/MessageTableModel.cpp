/*
 * Presents the stream statistics as a table for Qt views. refresh() fixes the row count and the
 * time, and data() then reads the cells from the stream model, as text for display or as raw
 * values for sorting.
 */
#include "app/MessageTableModel.h"

#include "monitor/MonitorText.h"

MessageTableModel::MessageTableModel(const StreamModel& model, const Clock& clock, QObject* parent)
    : QAbstractTableModel(parent), model_(model), clock_(clock) {}

void MessageTableModel::refresh() {
    beginResetModel();
    // One time for the whole table, so rates and ages in different rows refer to the same moment.
    now_ = clock_.utcNow();
    rows_ = static_cast<int>(model_.rows().size());
    endResetModel();
}

int MessageTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int MessageTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant MessageTableModel::data(const QModelIndex& index, int role) const {
    // The stream model can change between refreshes. The second bound guards against rows that
    // have gone since rows_ was taken.
    if (!index.isValid() || index.row() >= rows_ || index.row() >= static_cast<int>(model_.rows().size())) return {};
    const StreamModel::MessageRow& row = model_.rows()[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Raw numbers sort by value; as text, "10" would come before "9".
    if (role == kSortRole) {
        switch (index.column()) {
            // RTCM 3 before RTCM 2, then by type, as the rows come.
            case Number:
                // RTCM 3 type 1004 gives 1004 and RTCM 2 type 18 gives 10018. RTCM 3 types have 12
                // bits, at most 4095, so the two ranges cannot meet.
                return (row.protocol == 3 ? 0 : 10000) + row.type;
            case Name:
                return QString::fromStdString(row.name);
            case Count:
                return static_cast<qulonglong>(row.count);
            case Rate:
                return model_.rateHz(row, now_);
            case SinceLast:
                return model_.secondsSinceLast(row, now_);
            case Length:
                return row.lastLength;
            case Failures:
                return static_cast<qulonglong>(row.failures);
            default:
                return {};
        }
    }
    if (role != Qt::DisplayRole || index.column() < 0 || index.column() >= ColumnCount) return {};
    return QString::fromStdString(messageCell(model_, row, static_cast<MessageColumn>(index.column()), now_));
}

QVariant MessageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section >= 0 && section < ColumnCount
               ? QString::fromLatin1(kMessageColumnTitles[static_cast<std::size_t>(section)])
               : QVariant();
}

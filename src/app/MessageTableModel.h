// The stream monitor's message table as a Qt item model: one row per message type seen, with
// its number, name, count, rate, seconds since last seen, last length and check failures. Each
// cell gives its value under kSortRole as a number (text for the name) for sorting.
#pragma once

#include "monitor/StreamModel.h"
#include "platform/Clock.h"

#include <QAbstractTableModel>

class MessageTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Name, Count, Rate, SinceLast, Length, Failures, ColumnCount };
    static constexpr int kSortRole = Qt::UserRole;

    MessageTableModel(const StreamModel& model, const Clock& clock, QObject* parent = nullptr);

    // Takes the model's current rows and the clock's "now" for rates and ages.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const StreamModel& model_;
    const Clock& clock_;
    StreamModel::TimePoint now_{};
    int rows_ = 0;
};

// The sourcetable picker: the caster's streams in a table (mountpoint, identifier, format and
// its details, carrier, navigation systems, country, position, NMEA flag, authentication,
// bitrate and, when a reference position is entered, the distance to it), sortable by any
// column and filtered by a text found in any column. Choosing a row (double click or "OK")
// accepts the dialog with that stream.
#pragma once

#include "caster/GgaSentence.h"
#include "caster/Sourcetable.h"

#include <QDialog>

#include <optional>

class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TSourcetableForm : public QDialog {
    Q_OBJECT
public:
    TSourcetableForm(const Sourcetable& table, std::optional<GgaPosition> reference, QWidget* parent = nullptr);

    // The stream of the current row, if any.
    std::optional<SourcetableStream> chosen() const;

private:
    Sourcetable table_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* filter_;
    QTableView* view_;
};

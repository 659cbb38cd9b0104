// The sourcetable picker: the caster's streams in a table (mountpoint, identifier, format and
// its details, carrier, navigation systems, country, position, NMEA flag, authentication,
// bitrate and, when a reference position is entered, the distance to it), sortable by any
// column and filtered as the operator types by a text found in any column. Choosing a row
// (double click or "OK") accepts the dialog with that stream. Tables of any size the caster
// link accepts open without stalling the window (see SourcetableModel).
#pragma once

#include "caster/GgaSentence.h"
#include "caster/Sourcetable.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QTableView;
class SourcetableModel;

class SourcetableWindow : public QDialog {
    Q_OBJECT
public:
    // `text` is the table as the caster sent it.
    SourcetableWindow(std::string text, std::optional<GgaPosition> reference, QWidget* parent = nullptr);

    // The stream of the current row, if any.
    std::optional<SourcetableStream> chosen() const;
    // True while the table is being read, sorted or filtered.
    bool busy() const;

private:
    SourcetableModel* model_;
    QTableView* view_;
    // The current row's stream, kept across the model's resets.
    std::optional<std::uint32_t> current_;
};

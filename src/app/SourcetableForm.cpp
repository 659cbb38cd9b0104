/*
 * Fills an item model from the sourcetable and shows it through a proxy that filters and sorts.
 * The proxy rearranges only what the view sees: the model keeps the table's order, and each row
 * carries its stream's index. Cells hold their shown text and, under Qt::UserRole, the value to
 * sort by. After the dialog closes, the caller gets the stream back through chosen(), which goes
 * from the view's row to the model's row and then to the stored index.
 */
#include "app/SourcetableForm.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Where a row keeps the index of its stream in the table.
constexpr int kStreamIndexRole = Qt::UserRole + 1;

// Items are editable by default, and a double click is meant to accept the dialog, not open an
// editor.
QStandardItem* textItem(const std::string& text) {
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setEditable(false);
    return item;
}

// A number shown as text and sorted as a number.
QStandardItem* numberItem(std::optional<double> value, int decimals) {
    // A missing number is shown as an empty cell, not as 0, which would look like a real value.
    auto* item = new QStandardItem(value ? QString::number(*value, 'f', decimals) : QString());
    item->setData(value ? QVariant(*value) : QVariant(), Qt::UserRole);
    item->setEditable(false);
    return item;
}

}  // namespace

// The dialog keeps its own copy of the table, so `table` need not outlive the constructor.
TSourcetableForm::TSourcetableForm(const Sourcetable& table, std::optional<GgaPosition> reference, QWidget* parent)
    : QDialog(parent), table_(table), model_(new QStandardItemModel(this)), filter_(new QSortFilterProxyModel(this)),
      view_(new QTableView) {
    setObjectName(QStringLiteral("SourcetableForm"));
    setWindowTitle(QStringLiteral("Таблица источников"));

    QStringList headers = {"MNT",      "Идентификатор", "Формат",  "Детали формата", "Несущие", "Системы",
                           "Страна",   "Широта",        "Долгота", "NMEA",           "Доступ",  "Битрейт"};
    // The distance goes last in both the headers and the rows, under the same condition; otherwise
    // the cells would not match their headings.
    if (reference) headers << QStringLiteral("Расстояние, км");
    model_->setHorizontalHeaderLabels(headers);
    for (std::size_t index = 0; index < table_.streams.size(); ++index) {
        const SourcetableStream& s = table_.streams[index];
        QList<QStandardItem*> row = {
            textItem(s.mountpoint), textItem(s.identifier), textItem(s.format), textItem(s.formatDetails),
            numberItem(s.carrier, 0), textItem(s.navSystems), textItem(s.country), numberItem(s.latitude, 2),
            numberItem(s.longitude, 2), textItem(s.nmea ? "1" : "0"), textItem(s.authentication),
            numberItem(s.bitrate, 0),
        };
        if (reference) row << numberItem(DistanceKm(s, reference->latitude, reference->longitude), 1);
        // Only the first item carries the index, and chosen() reads it from column 0.
        row.front()->setData(static_cast<qulonglong>(index), kStreamIndexRole);
        model_->appendRow(row);
    }

    filter_->setSourceModel(model_);
    // A key column of -1 makes the filter look in every column.
    filter_->setFilterKeyColumn(-1);
    filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Sorting by value puts a bitrate of 9600 before 19200; sorted as text, 19200 would come
    // first.
    filter_->setSortRole(Qt::UserRole);
    // Text columns carry no number: they sort by their text.
    for (int row = 0; row < model_->rowCount(); ++row)
        for (int column = 0; column < model_->columnCount(); ++column)
            if (QStandardItem* item = model_->item(row, column); !item->data(Qt::UserRole).isValid())
                item->setData(item->text(), Qt::UserRole);

    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("SourcetableFilterEdit"));
    search->setPlaceholderText(QStringLiteral("Фильтр"));
    // The typed text is matched literally, so a dot or an asterisk has no special meaning.
    connect(search, &QLineEdit::textChanged, filter_, &QSortFilterProxyModel::setFilterFixedString);

    view_->setObjectName(QStringLiteral("SourcetableView"));
    view_->setModel(filter_);
    view_->setSortingEnabled(true);
    // The table opens sorted by mountpoint, after the sort values have been filled in above.
    view_->sortByColumn(0, Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    connect(view_, &QTableView::doubleClicked, this, &QDialog::accept);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    // The stretch of 1 gives the table all the spare height. Adding a widget to the layout also
    // makes the dialog its parent, which deletes it in the end.
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);
    resize(900, 400);
}

std::optional<SourcetableStream> TSourcetableForm::chosen() const {
    const QModelIndex current = view_->currentIndex();
    // There is no current row when nothing has been selected, or when the filter leaves no rows.
    if (!current.isValid()) return std::nullopt;
    // The view's row counts filtered and sorted rows, so it must be mapped back before the model
    // is asked.
    const int row = filter_->mapToSource(current).row();
    return table_.streams.at(model_->item(row, 0)->data(kStreamIndexRole).toULongLong());
}

/*
 * Builds the picker dialog around a model it creates and hands out the stream under the view's
 * current row. Filter text goes straight to the model, header clicks reach it through the view's
 * sorting, and a double click and OK both end in accept(). A model reset clears the view's current
 * index, so the dialog notes the chosen stream's place in the table before the reset and looks up
 * its new row afterwards.
 */
#include "app/SourcetableWindow.h"

#include "app/SourcetableModel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

SourcetableWindow::SourcetableWindow(std::string text, std::optional<GgaPosition> reference, QWidget* parent)
    : QDialog(parent), model_(new SourcetableModel(std::move(text), reference, this)), view_(new QTableView) {
    setObjectName(QStringLiteral("SourcetableForm"));
    setWindowTitle(QStringLiteral("Таблица источников"));

    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("SourcetableFilterEdit"));
    search->setPlaceholderText(QStringLiteral("Фильтр"));
    connect(search, &QLineEdit::textChanged, model_, &SourcetableModel::setFilter);

    view_->setObjectName(QStringLiteral("SourcetableView"));
    view_->setModel(model_);
    view_->setSortingEnabled(true);
    // setSortingEnabled() already sorts once by whatever the header's indicator says; this call
    // settles the starting order as column 0 ascending.
    view_->sortByColumn(0, Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    // Rows keep one height: with hundreds of thousands of them none may be sized to its contents.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(view_, &QTableView::doubleClicked, this, &QDialog::accept);
    // A new sort or filter result keeps the chosen stream current while it is still shown.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { current_ = model_->streamIndex(view_->currentIndex().row()); });
    // The view connected itself to modelReset in setModel(), so it has dropped its current index
    // before this runs. Connected ahead of setModel(), this would set a row that the view then
    // clears.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (!current_) return;
        if (const std::optional<int> row = model_->rowOf(*current_)) view_->setCurrentIndex(model_->index(*row, 0));
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);
    resize(900, 400);
}

std::optional<SourcetableStream> SourcetableWindow::chosen() const {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return std::nullopt;
    return model_->stream(current.row());
}

bool SourcetableWindow::busy() const { return model_->busy(); }

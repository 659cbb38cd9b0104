/*
 * Shows the stored TTFF series in a table and overlays the distributions of chosen ones on two
 * charts. reload asks the worker for the labels and for the number of waiting series; the labels'
 * answer refills the filter and leads to reloadTable, whose answer fills the table, whose
 * selection drives compareChosen. Choosing rows and asking for a run both end in showCompared,
 * which redraws both charts. Worker callbacks hold the page by QPointer, and tableRead_ and
 * compareRead_ number the table and chart requests so that an outdated answer leaves the page
 * alone. The table's items carry the full ids that later requests need, since the visible text may
 * be altered or cut.
 */
#include "app/TtffHistoryPage.h"

#include "app/ErrorDistributionChart.h"
#include "app/NamedWidget.h"
#include "app/SecondsText.h"
#include "app/WholeNumberTicks.h"
#include "assist/TtffHistogram.h"
#include "history/DatabaseConnection.h"
#include "history/DatabaseText.h"
#include "platform/DateTime.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cstdio>
#include <variant>

namespace {

// Text other benches wrote into a shared database, as the page shows it.
QString shown(const std::string& text) { return QString::fromStdString(databaseText(text)); }

// The table's columns; the last shows the run, its full id in the tooltip and in the item's data.
constexpr int kColumns = 8;
constexpr int kRunColumn = 7;
// As many characters of a run id as tell the runs of one table apart at a glance.
constexpr int kShortRun = 8;

// An undecided verdict gives an empty cell. pass is looked at only once decided is set, so a
// series that was not judged does not appear as FAIL.
QString verdictText(const TtffVerdict& verdict) {
    if (!verdict.decided) return QString();
    return verdict.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}

}  // namespace

TtffHistoryPage::TtffHistoryPage(TtffSeriesLog& log, QWidget* parent) : QWidget(parent), log_(log) {
    setObjectName(QStringLiteral("TtffHistoryPage"));
    database_ = named(new QLineEdit, "TtffDatabaseEdit");
    database_->setPlaceholderText(QStringLiteral("postgresql://пользователь@узел/база; пусто: SQLite"));
    password_ = named(new QLineEdit, "TtffDatabasePasswordEdit");
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("пароль"));
    auto* connectButton = named(new QPushButton(QStringLiteral("Подключить")), "TtffDatabaseButton");
    auto* databaseRow = new QHBoxLayout;
    databaseRow->addWidget(new QLabel(QStringLiteral("База")));
    databaseRow->addWidget(database_, 3);
    databaseRow->addWidget(password_, 1);
    databaseRow->addWidget(connectButton);

    labels_ = named(new QComboBox, "TtffHistoryLabelCombo");
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Метка")));
    filterRow->addWidget(labels_, 1);
    // Both show what a database or its server said: plain text, never markup.
    status_ = named(new QLabel, "TtffHistoryStatusLabel");
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    waiting_ = named(new QLabel, "TtffHistoryWaitingLabel");
    waiting_->setTextFormat(Qt::PlainText);

    table_ = named(new QTableWidget(0, kColumns), "TtffHistoryTable");
    table_->setHorizontalHeaderLabels({QStringLiteral("Начало"), QStringLiteral("Метка"), QStringLiteral("Порт"),
                                       QStringLiteral("Циклов"), QStringLiteral("Медиана, с"),
                                       QStringLiteral("95 %, с"), QStringLiteral("Вердикт"), QStringLiteral("Запуск")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    compared_ = new QBarSeries;
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Распределение TTFF: две выбранные серии"));
    // The series and both axes go to the chart before attachAxis ties them together, because Qt
    // Charts attaches an axis only to a series of the same chart. The chart owns them from then
    // on, so compared_, bins_ and counts_ are plain borrowed pointers.
    chart->addSeries(compared_);
    bins_ = new QBarCategoryAxis;
    // Upright captions, as in the series' own histogram: none is cut short.
    bins_->setLabelsAngle(-90);
    counts_ = new QValueAxis;
    counts_->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(bins_, Qt::AlignBottom);
    chart->addAxis(counts_, Qt::AlignLeft);
    compared_->attachAxis(bins_);
    compared_->attachAxis(counts_);
    wholeNumberTicks(*counts_, 0, 1);
    chartView_ = named(new QChartView(chart), "TtffHistoryChartView");
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(360, 240);

    runButton_ = named(new QPushButton(QStringLiteral("Показать запуск")), "TtffHistoryRunButton");
    runButton_->setToolTip(QStringLiteral("Наложить на графики все приемники запуска выбранной серии"));
    runButton_->setEnabled(false);
    auto* runRow = new QHBoxLayout;
    runRow->addStretch(1);
    runRow->addWidget(runButton_);

    auto* left = new QVBoxLayout;
    left->addLayout(databaseRow);
    left->addLayout(filterRow);
    left->addWidget(table_, 1);
    left->addLayout(runRow);
    left->addWidget(status_);
    left->addWidget(waiting_);
    errorChart_ = new ErrorDistributionChart(QStringLiteral("TtffHistoryErrorChartView"),
                                             QStringLiteral("Ошибка в плане: две выбранные серии"));
    auto* plots = new QVBoxLayout;
    plots->addWidget(chartView_);
    plots->addWidget(errorChart_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(plots, 2);

    // Connected last, once the widgets the slots touch exist: compareChosen, for one, reads
    // table_, sets runButton_ and, with nothing chosen, redraws both charts.
    connect(connectButton, &QPushButton::clicked, this, &TtffHistoryPage::connectDatabase);
    connect(labels_, &QComboBox::currentIndexChanged, this, &TtffHistoryPage::reloadTable);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &TtffHistoryPage::compareChosen);
    // The button takes the topmost chosen row, or -1 when there is none, which showRunOf ignores.
    // A double-click takes the row under the pointer, whatever else is chosen.
    connect(runButton_, &QPushButton::clicked, this, [this] { showRunOf(firstChosenRow()); });
    connect(table_, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* item) { showRunOf(item->row()); });
    // The page may go before the log that tells it of stored series.
    log_.onStored(
        [page = QPointer<TtffHistoryPage>(this)](const TtffSeriesRecord&, const std::optional<HistoryError>& error) {
            if (!page) return;
            if (error) page->showError(*error);
            // A series that waits in the spool counts; one stored may have taken others along.
            page->reload();
        });
}

// Works in steps that each may end it: parse the fields, switch the log to the store, announce it,
// read it. databaseConnected is emitted only after setDatabase reports no error, so a listener
// that keeps the connection does not keep a refused one. On either failure the table stays as it
// was and the status line tells why.
void TtffHistoryPage::connectDatabase() {
    const auto given = DatabaseConnection::Of(database_->text().toStdString(), password_->text().toStdString());
    if (const auto* error = std::get_if<HistoryError>(&given)) {
        showError(*error);
        return;
    }
    const DatabaseConnection& connection = std::get<DatabaseConnection>(given);
    // A password typed into the URL is taken out of it, so that the field never shows it.
    showConnection(QString::fromStdString(connection.url), QString::fromStdString(connection.password));
    if (const auto error = log_.setDatabase(connection.url, connection.password)) {
        showError(*error);
        return;
    }
    // The fields are read again here, after showConnection rewrote them, so the URL announced is
    // the one with the password taken out.
    emit databaseConnected(database_->text(), password_->text());
    reload();
}

// Only fills the two fields. It neither switches the log to the store nor emits databaseConnected,
// so it can be called without starting any read.
void TtffHistoryPage::showConnection(const QString& url, const QString& password) {
    database_->setText(url);
    password_->setText(password);
}

// Sends two independent requests. The table is not asked for here: showLabels does that once the
// filter is rebuilt, so that the list is read for a label that is still there.
void TtffHistoryPage::reload() {
    log_.worker().labels(
        [page = QPointer<TtffHistoryPage>(this)](const HistoryResult<std::vector<std::string>>& labels) {
            if (page) page->showLabels(labels);
        });
    log_.worker().waiting([page = QPointer<TtffHistoryPage>(this)](const HistoryResult<int>& waiting) {
        if (page) page->showWaiting(waiting);
    });
}

void TtffHistoryPage::showLabels(const HistoryResult<std::vector<std::string>>& labels) {
    if (labels.error) {
        // Makes any list request still under way outdated; its answer would otherwise fill the
        // table again and replace the error in the status line.
        ++tableRead_;
        showError(*labels.error);
        table_->setRowCount(0);
        return;
    }
    // Taken before the combo is cleared, so that the operator's filter survives a reload.
    const QVariant chosen = labels_->currentData();
    {
        // clear, addItem and setCurrentIndex can each change the current index, and each change
        // would start a table read through currentIndexChanged. The blocker holds them back, and
        // the single reloadTable below stands in for them.
        const QSignalBlocker quiet(labels_);
        labels_->clear();
        labels_->addItem(QStringLiteral("все"));
        for (const std::string& label : labels.value) labels_->addItem(shown(label), QString::fromStdString(label));
        // findData gives -1 when the label chosen before is no longer in the store; max turns that
        // into 0, the "все" entry, so the page falls back to the unfiltered list.
        labels_->setCurrentIndex(std::max(0, labels_->findData(chosen)));
    }
    reloadTable();
}

// The "все" entry carries no data, so its QVariant is invalid and the list is requested with
// nullopt, without a filter. The other entries carry the label as stored, not as shown, so the
// filter matches the database's own text. The target's name is captured with the request and so
// belongs to the store current when it was sent.
void TtffHistoryPage::reloadTable() {
    const QVariant chosen = labels_->currentData();
    const int read = ++tableRead_;
    log_.worker().list(chosen.isValid() ? std::optional(chosen.toString().toStdString()) : std::nullopt,
                       [page = QPointer<TtffHistoryPage>(this), read,
                        shown = log_.target().shown()](const HistoryResult<std::vector<TtffSeriesRecord>>& series) {
                           // If the filter changes twice quickly, requests 5 and 6 go out; the
                           // answer to 5 finds tableRead_ at 6 and is dropped, whichever arrives
                           // first.
                           if (!page || read != page->tableRead_) return;
                           if (series.error)
                               page->showError(*series.error);
                           else
                               page->showSeries(series.value, shown);
                       });
}

// Has a label of its own beside status_, because this answer and the table's arrive independently
// and would overwrite each other in one line. A count of 0 empties it.
void TtffHistoryPage::showWaiting(const HistoryResult<int>& waiting) {
    if (!waiting.ok())
        waiting_->setText(QString::fromStdString(waiting.error->line()));
    else if (waiting.value > 0)
        waiting_->setText(QStringLiteral("Ждут отправки на сервер: %1").arg(waiting.value));
    else
        waiting_->clear();
}

void TtffHistoryPage::showSeries(const std::vector<TtffSeriesRecord>& series, const std::string& shownTarget) {
    status_->setText(QStringLiteral("База: %1").arg(QString::fromStdString(shownTarget)));
    // Holds back itemSelectionChanged while rows are resized and refilled: compareChosen
    // dereferences the items of chosen rows, and new rows have none until setItem. It is called
    // once by hand at the end instead.
    const QSignalBlocker quiet(table_);
    table_->clearSelection();
    table_->setRowCount(static_cast<int>(series.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const TtffSeriesRecord& record = series[static_cast<std::size_t>(row)];
        const QString cells[] = {QString::fromStdString(formatDateTime(record.start)),
                                 shown(record.label),
                                 shown(record.port),
                                 QString::number(record.statistics.cycles),
                                 secondsText(record.statistics.median),
                                 secondsText(record.statistics.percentile95),
                                 verdictText(record.verdict),
                                 shown(record.runId).left(kShortRun)};
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The hidden data is what other methods read back: column 0 holds the series id for
            // compareChosen, and the run column the full run id for compareChosen and showRunOf.
            // Moving either column means changing those readers too.
            if (column == 0) item->setData(Qt::UserRole, QString::fromStdString(record.id));
            if (column == kRunColumn) {
                item->setData(Qt::UserRole, QString::fromStdString(record.runId));
                item->setToolTip(shown(record.runId));
            }
            table_->setItem(row, column, item);
        }
    }
    // The selection was cleared above, so this disables the run button, outdates any comparison
    // still loading and empties both charts.
    compareChosen();
}

// selectedRows promises no order, so the smallest row is searched for: with rows 5 and 2 chosen in
// that order, the result is 2.
int TtffHistoryPage::firstChosenRow() const {
    int first = -1;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

// Runs on each change of the selection. The run button follows the topmost chosen row only, and is
// enabled when that row's series has a run id.
void TtffHistoryPage::compareChosen() {
    const int first = firstChosenRow();
    runButton_->setEnabled(first >= 0 && !table_->item(first, kRunColumn)->data(Qt::UserRole).toString().isEmpty());
    // The first two chosen rows, in the table's order.
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows << index.row();
    // Sorting makes the pair depend on the table and not on the order of clicks: rows 7, 2 and 5
    // become 2, 5, 7, and mid keeps 2 and 5. One chosen row gives a single curve.
    std::sort(rows.begin(), rows.end());
    rows = rows.mid(0, 2);
    std::vector<std::string> ids;
    for (int row : rows) ids.push_back(table_->item(row, 0)->data(Qt::UserRole).toString().toStdString());
    // Counted up before the empty case returns, so that a load begun for an earlier selection
    // cannot redraw charts that were just cleared.
    const int read = ++compareRead_;
    if (ids.empty()) {
        showCompared({});
        return;
    }
    log_.worker().load(std::move(ids), [page = QPointer<TtffHistoryPage>(this),
                                        read](const HistoryResult<std::vector<TtffSeriesRecord>>& loaded) {
        if (!page || read != page->compareRead_) return;
        if (loaded.error)
            page->showError(*loaded.error);
        else
            page->showCompared(loaded.value);
    });
}

// Returns before touching compareRead_ when there is no row or no run id, so the charts and any
// comparison still loading stay as they are.
void TtffHistoryPage::showRunOf(int row) {
    if (row < 0) return;
    const std::string runId = table_->item(row, kRunColumn)->data(Qt::UserRole).toString().toStdString();
    if (runId.empty()) return;
    // Shares its counter with compareChosen because both draw on the same charts. The clicks of a
    // double-click may first request the chosen rows; that request is then outdated by this one.
    const int read = ++compareRead_;
    log_.worker().loadRun(runId, [page = QPointer<TtffHistoryPage>(this),
                                  read](const HistoryResult<std::vector<TtffSeriesRecord>>& loaded) {
        if (!page || read != page->compareRead_) return;
        if (loaded.error)
            page->showError(*loaded.error);
        else
            page->showCompared(loaded.value, true);
    });
}

// Redraws both charts from scratch; an empty `chosen` leaves them without bars or curves but still
// with titles and captions.
void TtffHistoryPage::showCompared(const std::vector<TtffSeriesRecord>& chosen, bool run) {
    // A run's receivers are told apart by their labels; the chosen pair by label and start.
    const auto name = [&](const TtffSeriesRecord& record) {
        if (!run)
            return QStringLiteral("%1 (%2)").arg(shown(record.label),
                                                 QString::fromStdString(formatDateTime(record.start)));
        // The count includes the record itself, so more than 1 means another receiver has the same
        // label. Labels A, A and B on ports COM3, COM4 and COM5 give "A (COM3)", "A (COM4)" and
        // "B".
        const auto sameLabel = std::count_if(
            chosen.begin(), chosen.end(), [&](const TtffSeriesRecord& other) { return other.label == record.label; });
        return sameLabel > 1 ? QStringLiteral("%1 (%2)").arg(shown(record.label), shown(record.port))
                             : shown(record.label);
    };
    const QString whose = run && !chosen.empty()
                              ? QStringLiteral("запуск %1").arg(shown(chosen.front().runId).left(kShortRun))
                              : QStringLiteral("две выбранные серии");
    chartView_->chart()->setTitle(QStringLiteral("Распределение TTFF: ") + whose);
    errorChart_->chart()->setTitle(QStringLiteral("Ошибка в плане: ") + whose);

    std::vector<std::vector<TtffOutcome>> outcomes;
    for (const auto& record : chosen) outcomes.push_back(record.outcomes());
    // One bin width is worked out from all the series together, since bars can be compared side by
    // side only when the same bin covers the same seconds in each set.
    const int binSeconds = TtffHistogram::BinSecondsFor(outcomes);

    // Deletes the old bar sets as well, as the series owns what was appended to it; no pointer to
    // a set may be kept from one call to the next.
    compared_->clear();
    int highest = 0;
    for (const auto& record : chosen) {
        const TtffHistogram histogram = TtffHistogram::Of(record.outcomes(), binSeconds);
        auto* set = new QBarSet(name(record));
        for (int count : histogram.counts) set->append(count);
        highest = std::max(highest, *std::max_element(histogram.counts.begin(), histogram.counts.end()));
        compared_->append(set);
    }
    // An empty histogram of the same width serves only for its captions, so the axis is labelled
    // even with nothing chosen. The loop includes kBins itself, giving kBins + 1 captions.
    const TtffHistogram bins = TtffHistogram::Of({}, binSeconds);
    QStringList labels;
    for (int bin = 0; bin <= TtffHistogram::kBins; ++bin) labels << QString::fromStdString(bins.label(bin));
    bins_->clear();
    bins_->append(labels);
    wholeNumberTicks(*counts_, 0, highest);

    std::vector<ErrorDistributionChart::Curve> curves;
    for (const auto& record : chosen) curves.push_back({name(record), record.errors()});
    errorChart_->showCurves(curves);
}

void TtffHistoryPage::showError(const HistoryError& error) { status_->setText(QString::fromStdString(error.line())); }

// The TTFF window's "История" page: where the series are kept (empty for the per-user SQLite
// file, or a lab's PostgreSQL URL with its password apart), the stored series in a table
// (start, label, port, cycles, median, 95 %, verdict, the run it was measured in) filtered by
// label, and the distributions of two series chosen in the table overlaid on one plot, their times
// and beside them their fixes' horizontal errors, so that firmware A and B are compared at a
// glance. "Показать запуск" (or a double-click on a row) overlays instead every receiver of the
// chosen row's run, one curve each under its label. A connection the operator applies is
// announced, so that it can be kept for the next run. The table is read when the page is shown and
// after each stored series. Every read is a request to the store's own thread: the page shows what
// comes back and never waits, and an answer overtaken by a newer request of the same kind is
// dropped. Under the table it says how many series wait in the local spool for the server. Labels,
// ports, run ids and the server's messages come from a database other benches share: they are
// shown printable, as plain text.
#pragma once

#include "history/TtffSeriesLog.h"

#include <QWidget>

class ErrorDistributionChart;
class QBarCategoryAxis;
class QBarSeries;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QValueAxis;

class TtffHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit TtffHistoryPage(TtffSeriesLog& log, QWidget* parent = nullptr);

    // Reads the labels and the series of the one chosen again.
    void reload();
    // "Подключить": the store named in the fields; a URL with a password keeps it apart.
    void connectDatabase();
    // Shows a connection in the fields, as one applied before.
    void showConnection(const QString& url, const QString& password);

signals:
    // The store the operator applied: the URL without a password, and the password.
    void databaseConnected(const QString& url, const QString& password);

private:
    void showLabels(const HistoryResult<std::vector<std::string>>& labels);
    void reloadTable();
    void showSeries(const std::vector<TtffSeriesRecord>& series, const std::string& shownTarget);
    void compareChosen();
    // The first chosen row in the table's order; -1 when none is.
    int firstChosenRow() const;
    // Overlays every series of the run of the table's row `row`; nothing for a series of no run.
    void showRunOf(int row);
    // Overlays `chosen`: the chosen pair, each named by its label and start, or a run's series,
    // each named by its label (and its port where two share a label).
    void showCompared(const std::vector<TtffSeriesRecord>& chosen, bool run = false);
    void showError(const HistoryError& error);
    void showWaiting(const HistoryResult<int>& waiting);

    TtffSeriesLog& log_;
    QLineEdit* database_;
    QLineEdit* password_;
    QComboBox* labels_;
    QTableWidget* table_;
    QPushButton* runButton_;
    QLabel* status_;
    QLabel* waiting_;
    QChartView* chartView_;
    ErrorDistributionChart* errorChart_;
    QBarSeries* compared_;
    QBarCategoryAxis* bins_;
    QValueAxis* counts_;
    // The latest request of each kind; older answers are dropped.
    int tableRead_ = 0;
    int compareRead_ = 0;
};

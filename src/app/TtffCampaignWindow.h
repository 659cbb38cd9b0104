// The TTFF series window ("Серия TTFF"): the series' settings, "Старт" / "Стоп", its progress
// and remaining time, the table of cycles, the statistics of the assisted and unassisted cycles,
// the verdict of the pass criterion, a histogram of the times to first fix and their sequence
// over the cycles; on a second plot page the first fixes around the reference position with the
// accuracy gate's circle and the distribution of their horizontal errors. The accuracy gate
// ("Точность, м", off by default) and a surveyed reference position ("Опорная позиция", else
// the position the assistance sends) are settings too; a line says which reference is used.
// "Сохранить" writes the report as CSV and the four plots as PNG. "Метка" names the
// receiver or firmware under test for the history of series, which the page "История" shows. It
// only shows the series and passes the operator's commands on.
#pragma once

#include "assist/TtffCampaign.h"
#include "history/TtffSeriesLog.h"

#include <QWidget>

#include <functional>

class ErrorDistributionChart;
class FixScatterChart;
class QBarSet;
class QBarCategoryAxis;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class QValueAxis;
class TtffHistoryPage;

class TtffCampaignWindow : public QWidget {
    Q_OBJECT
public:
    // `portOpen` tells whether the receiver's port is open, which a series needs; `seriesLog`
    // keeps the series that end.
    TtffCampaignWindow(TtffCampaign& campaign, std::function<bool()> portOpen, TtffSeriesLog& seriesLog,
                       QWidget* parent = nullptr);

    // "Старт": a series with the settings shown.
    void startSeries();
    // Writes `<base>.csv`, `<base>-histogram.png`, `<base>-sequence.png`, `<base>-fixes.png` and
    // `<base>-errors.png`; false when one fails.
    bool save(const QString& base);
    // Shows the series as it is now.
    void refresh();
    // The page "История".
    TtffHistoryPage& historyPage() { return *history_; }

private:
    void saveWithDialog();
    void refreshPlots();
    void refreshReference();

    TtffCampaign& campaign_;
    std::function<bool()> portOpen_;
    QSpinBox* cycles_;
    QSpinBox* pause_;
    QSpinBox* waitLimit_;
    QComboBox* assistance_;
    QLineEdit* label_;
    QDoubleSpinBox* percentile_;
    QDoubleSpinBox* limit_;
    QDoubleSpinBox* accuracy_;
    QLineEdit* reference_;
    QLabel* referenceLabel_;
    QPushButton* start_;
    QPushButton* stop_;
    QProgressBar* progress_;
    QLabel* remaining_;
    QLabel* status_;
    QTableWidget* cycleTable_;
    QTableWidget* statistics_;
    QLabel* verdict_;
    QChartView* histogramView_;
    QBarSet* histogram_;
    QBarCategoryAxis* histogramBins_;
    QValueAxis* histogramCounts_;
    QChartView* sequenceView_;
    QLineSeries* sequence_;
    QValueAxis* sequenceCycles_;
    QValueAxis* sequenceSeconds_;
    FixScatterChart* scatter_;
    ErrorDistributionChart* errorDistribution_;
    QTimer* tick_;
    TtffHistoryPage* history_;
};

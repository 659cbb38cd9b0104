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
//
// A series may run over several receivers at once. The list of receivers, on the page
// "Приёмники", shows the main window's port first, as that window has it, then the further
// receivers, each with its port, line settings and label, which can be added, removed, opened
// and closed there (a port lost in a cycle can be opened again for the next), and the state of
// each port with the reason it was lost. Each receiver has a tab with its cycle table,
// statistics and verdict, titled with its label; the plots lay the receivers over each other,
// one colour each, their labels in the legends. With one receiver the tabs and legends do not
// show.
#pragma once

#include "assist/TtffCampaign.h"
#include "history/TtffSeriesLog.h"
#include "receiver/ReceiverPort.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ErrorDistributionChart;
class FixScatterChart;
class QBarSeries;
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
class QTabWidget;
class QTableWidget;
class QTimer;
class QValueAxis;
class TtffHistoryPage;
class TtffReceivers;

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
    // Lets the list of receivers show the main window's port by `mainPort` and manage `receivers`,
    // whose ports are chosen from what `ports` lists.
    void manageReceivers(TtffReceivers& receivers, std::function<std::string()> mainPort,
                         ReceiverPort::PortLister ports);

private:
    // What a receiver's tab and the plots show of it: they are drawn again only when it changes,
    // which the series' many changes and the window's ticks mostly leave alone.
    struct Shown {
        std::size_t cycles = 0;
        int finished = 0;
        int coarseFixes = 0;      // of its last cycle
        Clock::Steady started{};  // when its last cycle began: a new series begins anew
        QString name;
        bool operator==(const Shown&) const = default;
    };
    // One receiver's tab: its cycle table, statistics and verdict.
    struct ReceiverPage {
        QWidget* page;
        QTableWidget* cycles;
        QTableWidget* statistics;
        QLabel* verdict;
        std::optional<Shown> shown;
    };

    QWidget* buildReceiverList();
    // The tab of receiver `index`; its widgets' names end in its number from 1, but for the first.
    ReceiverPage makeReceiverPage(int index);
    // A further receiver's row of the list: its port, line and label as editable fields.
    void makeReceiverRow(int row);
    // The fields of a further receiver's row, as the operator left them.
    void applyReceiverRow(int row);
    void refreshReceiverList();
    Shown shownOf(int index) const;
    void refreshReceiver(int index, const ReceiverPage& page);
    // The name of receiver `index` as its tab and the legends show it.
    QString receiverName(int index) const;
    QString mainReceiverName() const;
    void saveWithDialog();
    void refreshPlots();
    void refreshReference();

    TtffCampaign& campaign_;
    std::function<bool()> portOpen_;
    TtffReceivers* receivers_ = nullptr;
    std::function<std::string()> mainPort_;
    ReceiverPort::PortLister ports_;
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
    QTableWidget* receiverList_;
    QPushButton* addReceiver_;
    QPushButton* removeReceiver_;
    QPushButton* openReceiver_;
    QPushButton* closeReceiver_;
    QTabWidget* receiverTabs_;
    std::vector<ReceiverPage> pages_;
    QChartView* histogramView_;
    QBarSeries* histogram_;
    QBarCategoryAxis* histogramBins_;
    QValueAxis* histogramCounts_;
    QChartView* sequenceView_;
    std::vector<QLineSeries*> sequences_;
    std::optional<std::vector<Shown>> plotted_;
    QValueAxis* sequenceCycles_;
    QValueAxis* sequenceSeconds_;
    FixScatterChart* scatter_;
    ErrorDistributionChart* errorDistribution_;
    QTimer* tick_;
    TtffHistoryPage* history_;
};

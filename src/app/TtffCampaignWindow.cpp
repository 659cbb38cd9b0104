/*
 * Runs a TTFF series from a form of settings and shows its cycles, statistics and plots for one or
 * several receivers. startSeries() copies the form into the campaign, which from then on is the
 * source of what is drawn. The campaign's callback, the receivers' callback and a one-second timer
 * all lead to refresh(), which matches the pages to the campaign's receivers and redraws only
 * those whose Shown summary changed. Further receivers are handed over after construction by
 * manageReceivers(), so code that uses them or the port functions checks for them first. In the
 * receiver list, row 0 is the main window's receiver and row n is further receiver n - 1.
 */
#include "app/TtffCampaignWindow.h"

#include "app/ColumnsWidth.h"
#include "app/ErrorDistributionChart.h"
#include "app/FixScatterChart.h"
#include "app/TtffHistoryPage.h"
#include "app/TtffReceivers.h"
#include "app/ReceiverColour.h"
#include "app/NamedWidget.h"
#include "app/SecondsText.h"
#include "app/WholeNumberTicks.h"
#include "assist/TtffHistogram.h"
#include "assist/TtffReport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLegend>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A distance as the statistics show it: one decimal, or the dash of the times for none.
QString metresText(const std::optional<double>& metres) {
    return metres ? QString::number(*metres, 'f', 1) : secondsText(std::nullopt);
}

QChartView* chartView(const char* name, QChart* chart) {
    auto* view = named(new QChartView(chart), name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(360, 240);
    return view;
}

}  // namespace

// The campaign and the series log are used by reference as long as the window lives, by the
// handlers connected here and by the history page, so both must outlive it. The closing refresh()
// touches nearly every widget, which is why it comes after all of them, the receiver list
// included, are built.
TtffCampaignWindow::TtffCampaignWindow(TtffCampaign& campaign, std::function<bool()> portOpen, TtffSeriesLog& seriesLog,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), campaign_(campaign), portOpen_(std::move(portOpen)) {
    setObjectName(QStringLiteral("TtffCampaignWindow"));
    setWindowTitle(QStringLiteral("Серия TTFF"));
    // The form starts from a default-constructed settings object, so the default values are kept
    // in one place.
    const TtffCampaignSettings defaults;

    cycles_ = named(new QSpinBox, "CyclesSpinBox");
    // The range goes before the value here and below: a spin box clips a value to the range it has
    // at that moment, which is 0 to 99 for a new one, so a larger default would be cut.
    cycles_->setRange(1, 10000);
    cycles_->setValue(defaults.cycles);
    pause_ = named(new QSpinBox, "PauseSpinBox");
    pause_->setRange(0, 3600);
    pause_->setValue(defaults.pauseSeconds);
    waitLimit_ = named(new QSpinBox, "WaitLimitSpinBox");
    waitLimit_->setRange(1, 3600);
    waitLimit_->setValue(defaults.waitLimitSeconds);
    assistance_ = named(new QComboBox, "AssistanceComboBox");
    // startSeries() reads the choice by position: index 0 means an assisted series, so the order
    // of these two items must stay.
    assistance_->addItems({QStringLiteral("полная передача"), QStringLiteral("без помощи")});
    percentile_ = named(new QDoubleSpinBox, "PercentileSpinBox");
    percentile_->setRange(1, 100);
    percentile_->setValue(defaults.criterion.percentile);
    limit_ = named(new QDoubleSpinBox, "LimitSpinBox");
    limit_->setRange(0.1, 3600);
    limit_->setValue(defaults.criterion.limitSeconds);

    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("Циклов"), cycles_);
    settings->addRow(QStringLiteral("Пауза, с"), pause_);
    settings->addRow(QStringLiteral("Ожидание фикса, с"), waitLimit_);
    settings->addRow(QStringLiteral("Помощь"), assistance_);
    auto* criterion = new QHBoxLayout;
    criterion->addWidget(percentile_);
    criterion->addWidget(new QLabel(QStringLiteral("% в пределах")));
    criterion->addWidget(limit_);
    criterion->addWidget(new QLabel(QStringLiteral("с")));
    settings->addRow(QStringLiteral("Критерий"), criterion);
    // 0 is "off": the first fix ends a cycle, as without a gate.
    accuracy_ = named(new QDoubleSpinBox, "AccuracySpinBox");
    accuracy_->setRange(0, 100000);
    accuracy_->setDecimals(1);
    // The special text replaces the number at the minimum of the range, so this works only while
    // the minimum is the 0 that startSeries() treats as no gate.
    accuracy_->setSpecialValueText(QStringLiteral("выкл"));
    accuracy_->setValue(0);
    settings->addRow(QStringLiteral("Точность, м"), accuracy_);
    reference_ = named(new QLineEdit, "ReferenceEdit");
    reference_->setPlaceholderText(QStringLiteral("шир,долг,высота или позиция помощи"));
    settings->addRow(QStringLiteral("Опорная позиция"), reference_);
    label_ = named(new QLineEdit(QString::fromStdString(seriesLog.label())), "TtffLabelEdit");
    label_->setPlaceholderText(QStringLiteral("приёмник, прошивка"));
    settings->addRow(QStringLiteral("Метка"), label_);

    start_ = named(new QPushButton(QStringLiteral("Старт")), "StartButton");
    stop_ = named(new QPushButton(QStringLiteral("Стоп")), "StopButton");
    auto* save = named(new QPushButton(QStringLiteral("Сохранить")), "SaveButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addWidget(save);
    progress_ = named(new QProgressBar, "ProgressBar");
    remaining_ = named(new QLabel, "RemainingLabel");
    status_ = named(new QLabel, "StatusLabel");
    referenceLabel_ = named(new QLabel, "ReferenceLabel");

    histogram_ = new QBarSeries;
    auto* histogramChart = new QChart;
    histogramChart->setTitle(QStringLiteral("Распределение TTFF"));
    histogramChart->addSeries(histogram_);
    histogramChart->legend()->hide();
    histogramBins_ = new QBarCategoryAxis;
    histogramCounts_ = new QValueAxis;
    histogramCounts_->setLabelFormat(QStringLiteral("%d"));
    // Upright captions take the width of a bar, not of their text, so none is cut short.
    histogramBins_->setLabelsAngle(-90);
    histogramChart->addAxis(histogramBins_, Qt::AlignBottom);
    histogramChart->addAxis(histogramCounts_, Qt::AlignLeft);
    // attachAxis() needs both the series and the axis to be in the chart already, hence
    // addSeries() and addAxis() above.
    histogram_->attachAxis(histogramBins_);
    histogram_->attachAxis(histogramCounts_);
    histogramView_ = chartView("HistogramView", histogramChart);

    // The chart starts with axes but no series; refreshPlots() adds one line per receiver when the
    // campaign has it.
    auto* sequenceChart = new QChart;
    sequenceChart->setTitle(QStringLiteral("TTFF по циклам"));
    sequenceChart->legend()->hide();
    sequenceCycles_ = new QValueAxis;
    sequenceCycles_->setLabelFormat(QStringLiteral("%d"));
    sequenceSeconds_ = new QValueAxis;
    sequenceChart->addAxis(sequenceCycles_, Qt::AlignBottom);
    sequenceChart->addAxis(sequenceSeconds_, Qt::AlignLeft);
    sequenceView_ = chartView("SequenceView", sequenceChart);

    auto* left = new QVBoxLayout;
    left->addLayout(settings);
    left->addLayout(buttons);
    left->addWidget(progress_);
    left->addWidget(remaining_);
    left->addWidget(status_);
    left->addWidget(referenceLabel_);
    left->addStretch(1);
    scatter_ = new FixScatterChart(QStringLiteral("FixScatterView"));
    errorDistribution_ = new ErrorDistributionChart(QStringLiteral("ErrorDistributionView"),
                                                    QStringLiteral("Распределение ошибки в плане"));
    auto* timePlots = new QWidget;
    auto* timeLayout = new QVBoxLayout(timePlots);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(histogramView_);
    timeLayout->addWidget(sequenceView_);
    auto* accuracyPlots = new QWidget;
    auto* accuracyLayout = new QVBoxLayout(accuracyPlots);
    accuracyLayout->setContentsMargins(0, 0, 0, 0);
    accuracyLayout->addWidget(scatter_);
    accuracyLayout->addWidget(errorDistribution_);
    // Two pages of plots, so the window keeps its size.
    auto* plots = named(new QTabWidget, "TtffPlotTabs");
    plots->addTab(timePlots, QStringLiteral("Время"));
    plots->addTab(accuracyPlots, QStringLiteral("Точность"));
    auto* seriesPage = new QWidget;
    auto* layout = new QHBoxLayout(seriesPage);
    layout->addLayout(left);
    // A tab per receiver; with one receiver its page alone, as before there were several.
    receiverTabs_ = named(new QTabWidget, "TtffReceiverTabs");
    receiverTabs_->setTabBarAutoHide(true);
    // The first page is made at once and refresh() never removes it, so the tab widget has a page
    // even when the campaign counts no receivers.
    pages_.push_back(makeReceiverPage(0));
    receiverTabs_->addTab(pages_.front().page, QString());
    layout->addWidget(receiverTabs_, 1);
    layout->addWidget(plots, 2);
    history_ = new TtffHistoryPage(seriesLog);
    auto* tabs = named(new QTabWidget, "TtffTabs");
    tabs->addTab(seriesPage, QStringLiteral("Серия"));
    tabs->addTab(history_, QStringLiteral("История"));
    // A page of its own, after the pages that were there before: the list takes the window's width.
    tabs->addTab(buildReceiverList(), QStringLiteral("Приёмники"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(tabs);
    resize(1200, 640);
    // The stored series are read when the operator looks at them, not before.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] {
        if (tabs->currentWidget() == history_) history_->reload();
    });
    // The log follows the label on each edit, so starting a series need not copy it. refresh()
    // locks the field while a series runs, which keeps the label the same from its first cycle to
    // its last.
    connect(label_, &QLineEdit::textChanged, this,
            [&seriesLog](const QString& text) { seriesLog.setLabel(text.trimmed().toStdString()); });

    tick_ = named(new QTimer(this), "TickTimer");
    tick_->setInterval(1000);
    // The timer is what drives the campaign forward in time. refresh() follows each tick because
    // the remaining time changes even when no cycle does.
    connect(tick_, &QTimer::timeout, this, [this] {
        campaign_.Tick();
        refresh();
    });
    connect(start_, &QPushButton::clicked, this, &TtffCampaignWindow::startSeries);
    connect(stop_, &QPushButton::clicked, this, [this] { campaign_.Stop(); });
    connect(save, &QPushButton::clicked, this, &TtffCampaignWindow::saveWithDialog);
    campaign_.onChange([this] { refresh(); });
    refresh();
}

// Checks the form and starts the campaign. Each early return comes before Start(), so a closed
// port or an unreadable position leaves the campaign as it was. One open port is enough, the main
// window's or that of a further receiver.
void TtffCampaignWindow::startSeries() {
    if (!portOpen_() && !(receivers_ && receivers_->anyOpen())) {
        status_->setText(QStringLiteral("Порт приёмника закрыт"));
        return;
    }
    TtffCampaignSettings settings;
    settings.cycles = cycles_->value();
    settings.pauseSeconds = pause_->value();
    settings.waitLimitSeconds = waitLimit_->value();
    settings.assisted = assistance_->currentIndex() == 0;
    // The limit in metres stays empty unless the gate below is on; the verdict text then leaves
    // out its metres part.
    settings.criterion = {percentile_->value(), limit_->value(), std::nullopt};
    if (accuracy_->value() > 0) {
        settings.accuracyMetres = accuracy_->value();
        // Every fix that counts lies within the gate, so the verdict says so.
        settings.criterion.limitMetres = settings.accuracyMetres;
    }
    // An empty field is allowed and leaves the surveyed reference unset. A text that does not read
    // stops the start, so a mistyped position is never quietly replaced by another reference.
    if (const QString surveyed = reference_->text().trimmed(); !surveyed.isEmpty()) {
        settings.surveyedReference = readSurveyedPosition(surveyed.toStdString());
        if (!settings.surveyedReference) {
            status_->setText(QStringLiteral("Опорная позиция: нужны шир,долг,высота в градусах и метрах"));
            return;
        }
    }
    // Removes the message of an earlier failed attempt, or of a save, before Start() can give a
    // reason for a new one.
    status_->clear();
    if (receivers_) receivers_->arrange();
    // The hint appears only in the case it explains: Start() refused, a gate is set and no
    // surveyed position was entered.
    if (!campaign_.Start(settings) && settings.accuracyMetres && !settings.surveyedReference)
        status_->setText(
            QStringLiteral("Для порога точности нужна опорная позиция: задайте её или примите данные помощи"));
}

// Brings the whole window in line with the campaign. It is called often, by the timer and by every
// reported change, so the costly parts, the pages and the plots, are skipped when their summaries
// are the same as last time.
void TtffCampaignWindow::refresh() {
    const bool running = campaign_.running();
    // start() on a running timer begins its interval anew, so without the isActive() test
    // refreshes arriving more than once a second would keep putting off the tick.
    if (running && !tick_->isActive()) tick_->start();
    if (!running) tick_->stop();
    start_->setEnabled(!running);
    stop_->setEnabled(running && !campaign_.stopping());
    // The form is locked during a series, so what it shows remains what the series was started
    // with.
    for (QWidget* setting : std::initializer_list<QWidget*>{cycles_, pause_, waitLimit_, assistance_, percentile_,
                                                            limit_, accuracy_, reference_, label_})
        setting->setEnabled(!running);

    // A progress bar with the range 0 to 0 turns into a busy indicator, so the maximum is kept at
    // 1 or more.
    progress_->setRange(0, std::max(1, campaign_.settings().cycles));
    progress_->setValue(campaign_.finishedCycles());
    // Rounded to whole seconds before the split: 125.4 becomes 125, which gives 2 minutes and 5
    // seconds, shown as 2:05 with the seconds padded to two digits.
    const int left = static_cast<int>(std::lround(campaign_.remainingSeconds()));
    remaining_->setText(running ? QStringLiteral("Осталось ≈ %1:%2").arg(left / 60).arg(left % 60, 2, 10, QChar('0'))
                                : QString());

    // A tab for each receiver of the series, titled with its name.
    while (static_cast<int>(pages_.size()) < campaign_.receiverCount()) {
        // The page is added without a title; the loop over the receivers below sets it, and sets
        // it again on each refresh because the name may change.
        pages_.push_back(makeReceiverPage(static_cast<int>(pages_.size())));
        receiverTabs_->addTab(pages_.back().page, QString());
    }
    while (static_cast<int>(pages_.size()) > std::max(1, campaign_.receiverCount())) {
        // Deleting the page widget also takes its tab out of the tab widget, so the tabs and
        // `pages_` keep the same indices.
        delete pages_.back().page;
        pages_.pop_back();
    }
    std::vector<Shown> shown;
    for (int index = 0; index < campaign_.receiverCount(); ++index) {
        shown.push_back(shownOf(index));
        ReceiverPage& page = pages_[static_cast<std::size_t>(index)];
        receiverTabs_->setTabText(index, shown.back().name);
        // The name is part of the summary, so a renamed receiver is redrawn too, though its cycles
        // are the same.
        if (page.shown == shown.back()) continue;
        page.shown = shown.back();
        refreshReceiver(index, page);
    }
    refreshReceiverList();
    refreshReference();
    // The vectors differ in length when a receiver came or went and in content when any receiver's
    // summary changed; either redraws the plots, which all receivers share.
    if (plotted_ == shown) return;
    plotted_ = std::move(shown);
    refreshPlots();
}

// Condenses a receiver's state into a few values that are cheap to compare. The coarse fixes of
// the last cycle can grow while the counts stand still. The start time tells a new series from the
// one before it: both may have one cycle and none finished, but they began at different moments.
TtffCampaignWindow::Shown TtffCampaignWindow::shownOf(int index) const {
    const TtffReceiverSeries& receiver = campaign_.receiver(index);
    const auto& cycles = receiver.cycles();
    return {cycles.size(), receiver.finishedCycles(), cycles.empty() ? 0 : cycles.back().coarseFixes,
            cycles.empty() ? Clock::Steady{} : cycles.back().startSteady, receiverName(index)};
}

// Refills one receiver's page: the cycle table, the statistics and the verdict. Rows from
// `finished` on belong to a cycle still under way: with 5 cycles and 4 finished, row 4 shows "…"
// as its time and an empty error.
void TtffCampaignWindow::refreshReceiver(int index, const ReceiverPage& page) {
    const TtffReceiverSeries& receiver = campaign_.receiver(index);
    const auto& cycles = receiver.cycles();
    const int finished = receiver.finishedCycles();
    page.cycles->setRowCount(static_cast<int>(cycles.size()));
    for (int row = 0; row < static_cast<int>(cycles.size()); ++row) {
        const TtffCycle& cycle = cycles[static_cast<std::size_t>(row)];
        const CalendarTime c = calendarFromDateTime(cycle.start);
        // The order of the tests matters: a running cycle has no time yet and would otherwise be
        // shown as a timeout. A finished cycle without a time shows its failure text, or "timeout"
        // when that text is empty.
        const QString ttff = row >= finished         ? QStringLiteral("…")
                             : cycle.ttff            ? QString::number(*cycle.ttff, 'f', 2)
                             : cycle.failure.empty() ? QStringLiteral("timeout")
                                                     : QString::fromStdString(cycle.failure);
        const QString cells[] = {QString::number(cycle.number),
                                 QStringLiteral("%1:%2:%3")
                                     .arg(c.hour, 2, 10, QChar('0'))
                                     .arg(c.minute, 2, 10, QChar('0'))
                                     .arg(c.second, 2, 10, QChar('0')),
                                 cycle.assisted ? QStringLiteral("полная") : QStringLiteral("нет"), ttff,
                                 // A fix without a position, or without a reference, has no error.
                                 row >= finished || !cycle.ttff ? QString()
                                 : cycle.error                  ? QString::number(cycle.error->horizontal(), 'f', 1)
                                                                : QStringLiteral("-"),
                                 QString::number(cycle.coarseFixes)};
        // setItem() hands the item to the table, which deletes the one it had in that cell, so
        // refilling the rows leaves no old items behind.
        for (int column = 0; column < 6; ++column)
            page.cycles->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Every column whole, however narrow the window's layout would make the table.
    page.cycles->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    page.cycles->setMinimumWidth(widthShowingEveryColumn(*page.cycles, *page.cycles->horizontalHeader()));

    // Column 0 is for the assisted cycles and column 1 for the others, so `column == 0` is the
    // choice passed to outcomes() and errors(), in the order of the header captions.
    for (int column = 0; column < 2; ++column) {
        const TtffStatistics s = TtffStatistics::Of(receiver.outcomes(column == 0), receiver.errors(column == 0));
        const QString cells[] = {
            QString::number(s.cycles),   QString::number(s.fixes),    QString::number(s.timeouts),
            secondsText(s.mean),         secondsText(s.median),       secondsText(s.standardDeviation),
            secondsText(s.percentile68), secondsText(s.percentile95), secondsText(s.minimum),
            secondsText(s.maximum),      metresText(s.error68),       metresText(s.error95)};
        for (int row = 0; row < 12; ++row) page.statistics->setItem(row, column, new QTableWidgetItem(cells[row]));
    }

    const TtffCriterion& criterion = campaign_.settings().criterion;
    const TtffVerdict verdict = TtffStatistics::Judge(receiver.outcomes(), criterion, receiver.errors());
    // Without a decision the label is emptied, so the verdict of an earlier series does not stay
    // beside a new one.
    if (!verdict.decided) {
        page.verdict->clear();
    } else {
        // `reached` may be empty even in a decided verdict; the text then says timeout instead of
        // a time.
        const QString reached = verdict.reached ? QString::number(*verdict.reached, 'f', 2) + QStringLiteral(" с")
                                                : QStringLiteral("timeout");
        const QString metres = criterion.limitMetres ? QStringLiteral(", %1 м").arg(*criterion.limitMetres) : QString();
        // With a percentile of 95, a reached time of 31.234, a limit of 40 and a gate of 10 m, a
        // pass reads "PASS: 95 % → 31.23 с (предел 40 с, 10 м)". Without a gate the last argument
        // is empty and the bracket ends after the seconds.
        page.verdict->setText(QStringLiteral("%1: %2 % → %3 (предел %4 с%5)")
                                  .arg(verdict.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                                  .arg(criterion.percentile)
                                  .arg(reached)
                                  .arg(criterion.limitSeconds)
                                  .arg(metres));
    }
}

// Shows the reference recorded with the latest cycle, and the campaign's current one only while
// there are no cycles. It asks for receiver 0 without looking at receiverCount(), so the campaign
// has to provide that receiver even before a series starts.
void TtffCampaignWindow::refreshReference() {
    const auto& cycles = campaign_.receiver(0).cycles();
    const TtffReference reference = cycles.empty() ? campaign_.currentReference() : cycles.back().reference;
    QString text = QStringLiteral("Опорная позиция: ");
    switch (reference.source) {
        case TtffReferenceSource::Surveyed:
            text += QStringLiteral("заданная");
            break;
        case TtffReferenceSource::Assistance:
            text += QStringLiteral("из данных помощи");
            break;
        case TtffReferenceSource::None:
            text += QStringLiteral("нет");
            break;
    }
    // The angles are held in radians and shown in degrees: 0.959931 × 180 / π gives about 55. A
    // source without a position adds nothing after its name.
    if (reference.position)
        text += QStringLiteral(", %1°, %2°, %3 м")
                    .arg(reference.position->latitude * 180.0 / std::numbers::pi, 0, 'f', 6)
                    .arg(reference.position->longitude * 180.0 / std::numbers::pi, 0, 'f', 6)
                    .arg(reference.position->height, 0, 'f', 1);
    referenceLabel_->setText(text);
}

// Redraws the plots shared by all receivers. The outcomes of every receiver are collected first
// because the bin width depends on all of them. The bars are made anew each time, while the
// sequence lines are kept and given new points.
void TtffCampaignWindow::refreshPlots() {
    const int count = campaign_.receiverCount();
    std::vector<std::vector<TtffOutcome>> outcomes;
    for (int index = 0; index < count; ++index) outcomes.push_back(campaign_.receiver(index).outcomes());
    // One bin width for all receivers, so their bars stand side by side in the same bins.
    const int binSeconds = TtffHistogram::BinSecondsFor(outcomes);
    // clear() also deletes the bar sets, which the series took over in append(), so no set from
    // the last pass may be used after this.
    histogram_->clear();
    QStringList labels;
    qreal highestCount = 0;
    // Starts at 1 rather than 0, so the time axis has a height before the first fix: it then runs
    // from 0 to 1.1.
    double highest = 1.0;
    std::vector<FixScatterChart::Fixes> fixes;
    std::vector<ErrorDistributionChart::Curve> curves;
    while (static_cast<int>(sequences_.size()) > count) {
        // removeSeries() gives the line back to the caller, so it has to be deleted here. Lines go
        // from the end, which keeps line i with receiver i.
        sequenceView_->chart()->removeSeries(sequences_.back());
        delete sequences_.back();
        sequences_.pop_back();
    }
    for (int index = 0; index < count; ++index) {
        const TtffReceiverSeries& receiver = campaign_.receiver(index);
        const QString name = receiverName(index);
        const QColor colour = receiverColour(index);
        const TtffHistogram histogram = TtffHistogram::Of(outcomes[static_cast<std::size_t>(index)], binSeconds);
        auto* bars = new QBarSet(count > 1 ? name : QStringLiteral("циклов"));
        bars->setColor(colour);
        // The bins are the same for every receiver, so the captions are collected afresh each time
        // and those of the last receiver serve the whole axis.
        labels.clear();
        // The loop includes kBins itself, so the histogram has to hold kBins + 1 counts and a
        // caption for each.
        for (int bin = 0; bin <= TtffHistogram::kBins; ++bin) {
            const qreal cycles = histogram.counts[static_cast<std::size_t>(bin)];
            bars->append(cycles);
            highestCount = std::max(highestCount, cycles);
            labels << QString::fromStdString(histogram.label(bin));
        }
        histogram_->append(bars);

        // Receivers are visited in order, so at most one line is lacking at this point, and it
        // belongs at the end of `sequences_`. The line joins the chart before its axes are
        // attached.
        if (static_cast<int>(sequences_.size()) <= index) {
            auto* line = new QLineSeries;
            line->setPointsVisible(true);
            sequenceView_->chart()->addSeries(line);
            line->attachAxis(sequenceCycles_);
            line->attachAxis(sequenceSeconds_);
            sequences_.push_back(line);
        }
        QLineSeries* line = sequences_[static_cast<std::size_t>(index)];
        line->setName(name);
        line->setColor(colour);
        QList<QPointF> points;
        const std::vector<TtffOutcome>& times = outcomes[static_cast<std::size_t>(index)];
        for (std::size_t i = 0; i < times.size(); ++i) {
            // A cycle without a fix gives no point but keeps its number. Times of 32.1, 30.5, none
            // and 29.8 give points at 1, 2 and 4, with the line going straight from 2 to 4.
            if (!times[i]) continue;
            points.append(QPointF(static_cast<double>(i + 1), *times[i]));
            highest = std::max(highest, *times[i]);
        }
        line->replace(points);

        FixScatterChart::Fixes ended{name, colour, {}};
        // Only finished cycles are looked at, and of these only the ones with an error, so a cycle
        // under way or one that timed out adds no point to the scatter.
        for (int i = 0; i < receiver.finishedCycles(); ++i)
            if (const auto& error = receiver.cycles()[static_cast<std::size_t>(i)].error) ended.fixes.push_back(*error);
        fixes.push_back(std::move(ended));
        curves.push_back({count > 1 ? name : QStringLiteral("TTFF"), receiver.errors(), colour});
    }
    // The charts are built with their legends hidden; names are needed only when there is more
    // than one receiver to tell apart.
    histogramView_->chart()->legend()->setVisible(count > 1);
    sequenceView_->chart()->legend()->setVisible(count > 1);
    // append() adds to the captions already there, and the bin width may have changed since the
    // last pass, so the old ones are removed first.
    histogramBins_->clear();
    histogramBins_->append(labels);
    wholeNumberTicks(*histogramCounts_, 0, highestCount);
    // The axis spans all planned cycles from the start, so the points do not move along it as
    // cycles are added.
    wholeNumberTicks(*sequenceCycles_, 1, campaign_.settings().cycles);
    // Leaves a tenth free above the slowest fix: a highest time of 40 s gives an axis up to 44.
    sequenceSeconds_->setRange(0, highest * 1.1);
    scatter_->showFixes(fixes, campaign_.settings().accuracyMetres);
    errorDistribution_->showCurves(curves);
}

// An empty label in the campaign stands for the main window's receiver, whose name is worked out
// here each time and so follows the label field and the port.
QString TtffCampaignWindow::receiverName(int index) const {
    const std::string& label = campaign_.receiver(index).label();
    return label.empty() ? mainReceiverName() : QString::fromStdString(label);
}

QString TtffCampaignWindow::mainReceiverName() const {
    // The main window's receiver goes by the series' label, as the history stores it, or its port.
    if (!label_->text().trimmed().isEmpty()) return label_->text().trimmed();
    if (mainPort_ && !mainPort_().empty()) return QString::fromStdString(mainPort_());
    // The last resort, so the name is never empty and a tab always has a title.
    return QStringLiteral("Приёмник 1");
}

// Creates the widgets of one page and returns plain pointers to them. The page has no parent until
// the caller adds it to the tabs, which then own it. Index 0 gives names such as "CycleTable",
// index 1 "CycleTable2".
TtffCampaignWindow::ReceiverPage TtffCampaignWindow::makeReceiverPage(int index) {
    // The first receiver's widgets keep the names they had before there were several.
    const QString suffix = index == 0 ? QString() : QString::number(index + 1);
    ReceiverPage page{};
    page.page = new QWidget;
    page.page->setObjectName(QStringLiteral("TtffReceiverPage") + suffix);
    page.cycles = new QTableWidget(0, 6);
    page.cycles->setObjectName(QStringLiteral("CycleTable") + suffix);
    page.cycles->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Начало"), QStringLiteral("Помощь"),
                                            QStringLiteral("TTFF, с"), QStringLiteral("Ошибка, м"),
                                            QStringLiteral("Грубых")});
    page.cycles->verticalHeader()->hide();
    page.cycles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page.cycles->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    page.cycles->horizontalHeader()->setStretchLastSection(false);
    page.statistics = new QTableWidget(12, 2);
    page.statistics->setObjectName(QStringLiteral("StatisticsTable") + suffix);
    page.statistics->setHorizontalHeaderLabels({QStringLiteral("с помощью"), QStringLiteral("без помощи")});
    // These captions and the cells in refreshReceiver() are two lists of twelve in the same order;
    // a row added or moved in one has to be changed in the other as well.
    page.statistics->setVerticalHeaderLabels(
        {QStringLiteral("циклов"), QStringLiteral("фиксов"), QStringLiteral("тайм-аутов"), QStringLiteral("среднее"),
         QStringLiteral("медиана"), QStringLiteral("СКО (n−1)"), QStringLiteral("68 %"), QStringLiteral("95 %"),
         QStringLiteral("мин"), QStringLiteral("макс"), QStringLiteral("ошибка 68 %, м"),
         QStringLiteral("ошибка 95 %, м")});
    page.statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row and column whole, whatever the window's size: the table takes the size of its
    // contents and never scrolls.
    page.statistics->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.statistics->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.statistics->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows as high as their text, so the two rows of the errors leave the window's height as it was.
    page.statistics->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    page.statistics->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    page.statistics->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    page.verdict = new QLabel;
    page.verdict->setObjectName(QStringLiteral("VerdictLabel") + suffix);
    auto* layout = new QVBoxLayout(page.page);
    layout->addWidget(page.statistics);
    layout->addWidget(page.verdict);
    layout->addWidget(page.cycles, 1);
    return page;
}

// Builds the page with the table of receivers and its four buttons. The table starts with the main
// receiver's row alone, and the rows below it are made by refreshReceiverList() once
// manageReceivers() has supplied the receivers. Until then the handlers do nothing.
QWidget* TtffCampaignWindow::buildReceiverList() {
    receiverList_ = named(new QTableWidget(1, 5), "TtffReceiversTable");
    receiverList_->setHorizontalHeaderLabels({QStringLiteral("Порт"), QStringLiteral("Скорость"),
                                              QStringLiteral("Четность"), QStringLiteral("Метка"),
                                              QStringLiteral("Состояние")});
    receiverList_->verticalHeader()->hide();
    receiverList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    receiverList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    receiverList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for a device path and a label; the state, with the reason a port was lost, takes the rest.
    const int widths[] = {220, 100, 80, 180};
    for (int column = 0; column < 4; ++column) receiverList_->horizontalHeader()->resizeSection(column, widths[column]);
    receiverList_->horizontalHeader()->setStretchLastSection(true);
    addReceiver_ = named(new QPushButton(QStringLiteral("Добавить")), "TtffAddReceiverButton");
    removeReceiver_ = named(new QPushButton(QStringLiteral("Удалить")), "TtffRemoveReceiverButton");
    openReceiver_ = named(new QPushButton(QStringLiteral("Подключить")), "TtffOpenReceiverButton");
    closeReceiver_ = named(new QPushButton(QStringLiteral("Отключить")), "TtffCloseReceiverButton");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {addReceiver_, removeReceiver_, openReceiver_, closeReceiver_})
        buttons->addWidget(button);
    auto* page = named(new QWidget, "TtffReceiversPage");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        QStringLiteral("Серия идет по всем приёмникам сразу. Первый — порт главного окна; порт выбранного приёмника "
                       "можно подключить снова между циклами.")));
    layout->addWidget(receiverList_, 1);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The row chosen is the further receiver the buttons act on; the first row is the main window's.
    const auto chosen = [this] { return receiverList_->currentRow() - 1; };
    connect(addReceiver_, &QPushButton::clicked, this, [this] {
        if (!receivers_) return;
        // The first port listed that no receiver uses yet.
        TtffReceiverLine line;
        // Takes the first listed port that neither the main window nor a further receiver has.
        // With ports A, B and C, the main window on A and a further receiver on B, the new line
        // gets C. If all are taken, the line keeps its default port for the operator to fill in.
        for (const std::string& port : ports_ ? ports_() : std::vector<std::string>{}) {
            bool used = mainPort_ && mainPort_() == port;
            for (int index = 0; index < receivers_->count(); ++index)
                used = used || receivers_->line(index).port == port;
            if (!used) {
                line.port = port;
                break;
            }
        }
        receivers_->add(std::move(line));
        // Choosing the last row relies on add() having reported the change by now, since it is
        // refresh() that gives the table the new row.
        receiverList_->setCurrentCell(receiverList_->rowCount() - 1, 0);
    });
    connect(removeReceiver_, &QPushButton::clicked, this, [this, chosen] {
        // Row 0 gives -1 and a table without a current row gives -2, so this one test keeps the
        // main receiver and an empty choice out of remove().
        if (receivers_ && chosen() >= 0) receivers_->remove(chosen());
    });
    connect(openReceiver_, &QPushButton::clicked, this, [this, chosen] {
        if (!receivers_ || chosen() < 0) return;
        // The row is read once more before opening, so the port opens with what the fields show.
        // The + 1 turns the receiver's index back into its table row.
        applyReceiverRow(chosen() + 1);
        receivers_->open(chosen());
    });
    connect(closeReceiver_, &QPushButton::clicked, this, [this, chosen] {
        if (receivers_ && chosen() >= 0) receivers_->close(chosen());
    });
    // Which buttons are enabled depends on the current row, so a new choice has to refresh the
    // list even though no receiver changed.
    connect(receiverList_, &QTableWidget::currentCellChanged, this, [this] { refreshReceiverList(); });
    return page;
}

// Hands over the further receivers and the functions that name the ports. The window keeps only a
// pointer to the receivers, so they must live as long as it uses them. The functions are stored
// before refresh(), which builds the rows and calls them.
void TtffCampaignWindow::manageReceivers(TtffReceivers& receivers, std::function<std::string()> mainPort,
                                         ReceiverPort::PortLister ports) {
    receivers_ = &receivers;
    mainPort_ = std::move(mainPort);
    ports_ = std::move(ports);
    receivers.onChange([this] { refresh(); });
    refresh();
}

// Makes the four fields of a further receiver's row. They are filled and placed in the table
// before their signals are connected: a signal during the filling would make applyReceiverRow()
// read cells that are not there yet. The handlers hold the row number by value, which stays right
// because refreshReceiverList() makes all the rows again when their number changes.
void TtffCampaignWindow::makeReceiverRow(int row) {
    const TtffReceiverLine& line = receivers_->line(row - 1);
    const QByteArray number = QByteArray::number(row + 1);
    auto* port = named(new QComboBox, "TtffReceiverPortComboBox" + number);
    port->setEditable(true);
    for (const std::string& name : ports_ ? ports_() : std::vector<std::string>{})
        port->addItem(QString::fromStdString(name));
    // The box is editable, so a saved port that is not in the present list is still shown. The
    // parity box is not, and there a text matching no item would leave the first one selected.
    port->setCurrentText(QString::fromStdString(line.port));
    auto* baud = named(new QComboBox, "TtffReceiverBaudComboBox" + number);
    baud->setEditable(true);
    baud->addItems({QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                    QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400")});
    baud->setCurrentText(QString::fromStdString(line.baudRate));
    auto* parity = named(new QComboBox, "TtffReceiverParityComboBox" + number);
    parity->addItems({QStringLiteral("None"), QStringLiteral("Odd")});
    parity->setCurrentText(QString::fromStdString(line.parity));
    auto* label = named(new QLineEdit(QString::fromStdString(line.label)), "TtffReceiverLabelEdit" + number);
    label->setPlaceholderText(QStringLiteral("метка"));
    receiverList_->setCellWidget(row, 0, port);
    receiverList_->setCellWidget(row, 1, baud);
    receiverList_->setCellWidget(row, 2, parity);
    receiverList_->setCellWidget(row, 3, label);
    // What the operator leaves in a field is the receiver's at once, so the series and its
    // history name it as the list shows it.
    for (QComboBox* box : {port, baud, parity})
        connect(box, &QComboBox::currentTextChanged, this, [this, row] { applyReceiverRow(row); });
    // The label is taken on Enter or when the field loses focus, while the editable boxes above
    // report each change of their text.
    connect(label, &QLineEdit::editingFinished, this, [this, row] { applyReceiverRow(row); });
}

// Reads a row's fields back into a line and passes it on if it differs. Columns 0 to 2 hold combo
// boxes and column 3 a line edit; anything else in a cell, or an empty cell, would end in a null
// pointer here. The columns follow the order of the members of TtffReceiverLine.
void TtffCampaignWindow::applyReceiverRow(int row) {
    const auto text = [this, row](int column) {
        QWidget* field = receiverList_->cellWidget(row, column);
        if (auto* box = qobject_cast<QComboBox*>(field)) return box->currentText().trimmed().toStdString();
        return qobject_cast<QLineEdit*>(field)->text().trimmed().toStdString();
    };
    const TtffReceiverLine line{text(0), text(1), text(2), text(3)};
    const TtffReceiverLine& now = receivers_->line(row - 1);
    // editingFinished also comes when the operator merely leaves the field, so an unchanged line
    // is dropped here rather than set again.
    if (line.sameLineAs(now) && line.label == now.label) return;
    receivers_->setLine(row - 1, line);
}

// Shows the state of each port and sets which fields and buttons can be used. The fields are made
// anew only when the number of receivers changes; doing it on each refresh would take a field away
// from the operator while typing.
void TtffCampaignWindow::refreshReceiverList() {
    const bool running = campaign_.running();
    const int further = receivers_ ? receivers_->count() : 0;
    if (receiverList_->rowCount() != further + 1) {
        // The fields go later, on the event loop; their names go now, so each name finds the new row.
        for (int row = 1; row < receiverList_->rowCount(); ++row)
            for (int column = 0; column < 4; ++column) {
                if (QWidget* field = receiverList_->cellWidget(row, column)) field->setObjectName(QString());
                receiverList_->removeCellWidget(row, column);
            }
        receiverList_->setRowCount(further + 1);
        for (int row = 1; row <= further; ++row) makeReceiverRow(row);
    }
    // Creates a cell's item on first use and afterwards only changes its text, so the regular
    // refreshes put no new items into the table.
    const auto show = [this](int row, int column, const QString& text) {
        auto* item = receiverList_->item(row, column);
        if (!item) receiverList_->setItem(row, column, item = new QTableWidgetItem);
        item->setText(text);
    };
    // The main window's receiver as that window has it: only its state is shown here.
    show(0, 0, mainPort_ ? QString::fromStdString(mainPort_()) : QString());
    show(0, 3, mainReceiverName());
    show(0, 4, portOpen_() ? QStringLiteral("открыт") : QStringLiteral("закрыт"));
    for (int row = 1; row <= further; ++row) {
        const bool open = receivers_->isOpen(row - 1);
        const std::string& loss = receivers_->loss(row - 1);
        // A closed port with a loss text was lost and shows the reason; with an empty one it is
        // simply closed.
        show(row, 4,
             open           ? QStringLiteral("открыт")
             : loss.empty() ? QStringLiteral("закрыт")
                            : QStringLiteral("потерян: %1").arg(QString::fromStdString(loss)));
        // The line is set while the port is closed and the label between series.
        for (int column = 0; column < 3; ++column)
            receiverList_->cellWidget(row, column)->setEnabled(!open && !running);
        receiverList_->cellWidget(row, 3)->setEnabled(!running);
    }
    const int chosen = receiverList_->currentRow() - 1;
    // With 2 further receivers, rows 1 and 2 give 0 and 1 and pass. The test comes first in the
    // conditions below, so isOpen() is never asked with an index outside the list or without
    // receivers.
    const bool chosenFurther = receivers_ && chosen >= 0 && chosen < further;
    addReceiver_->setEnabled(receivers_ && !running);
    removeReceiver_->setEnabled(chosenFurther && !running);
    // Opening does not depend on `running`, unlike adding and removing, so a lost port can be
    // connected again during a series.
    openReceiver_->setEnabled(chosenFurther && !receivers_->isOpen(chosen));
    closeReceiver_->setEnabled(chosenFurther && receivers_->isOpen(chosen));
}

// Writes the report to base.csv and the four plots to PNG files beside it. If the report cannot be
// opened or written in full, it returns at once and makes no pictures.
bool TtffCampaignWindow::save(const QString& base) {
    QFile csv(base + QStringLiteral(".csv"));
    const QByteArray report = QByteArray::fromStdString(ttffReport(campaign_));
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate) || csv.write(report) != report.size()) return false;
    csv.close();
    // Each result is kept in a variable before they are combined, so one picture that fails does
    // not keep the others from being written.
    const bool histogram = histogramView_->grab().save(base + QStringLiteral("-histogram.png"), "PNG");
    const bool sequence = sequenceView_->grab().save(base + QStringLiteral("-sequence.png"), "PNG");
    const bool fixes = scatter_->grab().save(base + QStringLiteral("-fixes.png"), "PNG");
    const bool errors = errorDistribution_->grab().save(base + QStringLiteral("-errors.png"), "PNG");
    // close() writes out what was still buffered, so an error such as a full disk may show only
    // then; the file's error is therefore read here, after it.
    return histogram && sequence && fixes && errors && csv.error() == QFileDevice::NoError;
}

void TtffCampaignWindow::saveWithDialog() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить серию TTFF"),
                                                QStringLiteral("ttff.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) path.chop(4);
    status_->setText(save(path) ? QStringLiteral("Сохранено: %1.csv").arg(path)
                                : QStringLiteral("Не удалось сохранить %1").arg(path));
}

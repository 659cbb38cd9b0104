#include "app/TtffCampaignWindow.h"

#include "app/ColumnsWidth.h"
#include "app/ErrorDistributionChart.h"
#include "app/FixScatterChart.h"
#include "app/TtffHistoryPage.h"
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

TtffCampaignWindow::TtffCampaignWindow(TtffCampaign& campaign, std::function<bool()> portOpen, TtffSeriesLog& seriesLog,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), campaign_(campaign), portOpen_(std::move(portOpen)) {
    setObjectName(QStringLiteral("TtffCampaignWindow"));
    setWindowTitle(QStringLiteral("Серия TTFF"));
    const TtffCampaignSettings defaults;

    cycles_ = named(new QSpinBox, "CyclesSpinBox");
    cycles_->setRange(1, 10000);
    cycles_->setValue(defaults.cycles);
    pause_ = named(new QSpinBox, "PauseSpinBox");
    pause_->setRange(0, 3600);
    pause_->setValue(defaults.pauseSeconds);
    waitLimit_ = named(new QSpinBox, "WaitLimitSpinBox");
    waitLimit_->setRange(1, 3600);
    waitLimit_->setValue(defaults.waitLimitSeconds);
    assistance_ = named(new QComboBox, "AssistanceComboBox");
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
    verdict_ = named(new QLabel, "VerdictLabel");
    referenceLabel_ = named(new QLabel, "ReferenceLabel");

    cycleTable_ = named(new QTableWidget(0, 6), "CycleTable");
    cycleTable_->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Начало"), QStringLiteral("Помощь"),
                                            QStringLiteral("TTFF, с"), QStringLiteral("Ошибка, м"),
                                            QStringLiteral("Грубых")});
    cycleTable_->verticalHeader()->hide();
    cycleTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cycleTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cycleTable_->horizontalHeader()->setStretchLastSection(false);
    statistics_ = named(new QTableWidget(12, 2), "StatisticsTable");
    statistics_->setHorizontalHeaderLabels({QStringLiteral("с помощью"), QStringLiteral("без помощи")});
    statistics_->setVerticalHeaderLabels(
        {QStringLiteral("циклов"), QStringLiteral("фиксов"), QStringLiteral("тайм-аутов"), QStringLiteral("среднее"),
         QStringLiteral("медиана"), QStringLiteral("СКО (n−1)"), QStringLiteral("68 %"), QStringLiteral("95 %"),
         QStringLiteral("мин"), QStringLiteral("макс"), QStringLiteral("ошибка 68 %, м"),
         QStringLiteral("ошибка 95 %, м")});
    statistics_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row and column whole, whatever the window's size: the table takes the size of its
    // contents and never scrolls.
    statistics_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statistics_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statistics_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows as high as their text, so the two rows of the errors leave the window's height as it was.
    statistics_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    statistics_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    statistics_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);

    histogram_ = new QBarSet(QStringLiteral("циклов"));
    auto* bars = new QBarSeries;
    bars->append(histogram_);
    auto* histogramChart = new QChart;
    histogramChart->setTitle(QStringLiteral("Распределение TTFF"));
    histogramChart->addSeries(bars);
    histogramChart->legend()->hide();
    histogramBins_ = new QBarCategoryAxis;
    histogramCounts_ = new QValueAxis;
    histogramCounts_->setLabelFormat(QStringLiteral("%d"));
    // Upright captions take the width of a bar, not of their text, so none is cut short.
    histogramBins_->setLabelsAngle(-90);
    histogramChart->addAxis(histogramBins_, Qt::AlignBottom);
    histogramChart->addAxis(histogramCounts_, Qt::AlignLeft);
    bars->attachAxis(histogramBins_);
    bars->attachAxis(histogramCounts_);
    histogramView_ = chartView("HistogramView", histogramChart);

    sequence_ = new QLineSeries;
    sequence_->setPointsVisible(true);
    auto* sequenceChart = new QChart;
    sequenceChart->setTitle(QStringLiteral("TTFF по циклам"));
    sequenceChart->addSeries(sequence_);
    sequenceChart->legend()->hide();
    sequenceCycles_ = new QValueAxis;
    sequenceCycles_->setLabelFormat(QStringLiteral("%d"));
    sequenceSeconds_ = new QValueAxis;
    sequenceChart->addAxis(sequenceCycles_, Qt::AlignBottom);
    sequenceChart->addAxis(sequenceSeconds_, Qt::AlignLeft);
    sequence_->attachAxis(sequenceCycles_);
    sequence_->attachAxis(sequenceSeconds_);
    sequenceView_ = chartView("SequenceView", sequenceChart);

    auto* left = new QVBoxLayout;
    left->addLayout(settings);
    left->addLayout(buttons);
    left->addWidget(progress_);
    left->addWidget(remaining_);
    left->addWidget(status_);
    left->addWidget(referenceLabel_);
    left->addWidget(statistics_);
    left->addWidget(verdict_);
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
    layout->addWidget(cycleTable_, 1);
    layout->addWidget(plots, 2);
    history_ = new TtffHistoryPage(seriesLog);
    auto* tabs = named(new QTabWidget, "TtffTabs");
    tabs->addTab(seriesPage, QStringLiteral("Серия"));
    tabs->addTab(history_, QStringLiteral("История"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(tabs);
    resize(1200, 640);
    // The stored series are read when the operator looks at them, not before.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] {
        if (tabs->currentWidget() == history_) history_->reload();
    });
    connect(label_, &QLineEdit::textChanged, this,
            [&seriesLog](const QString& text) { seriesLog.setLabel(text.trimmed().toStdString()); });

    tick_ = named(new QTimer(this), "TickTimer");
    tick_->setInterval(1000);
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

void TtffCampaignWindow::startSeries() {
    if (!portOpen_()) {
        status_->setText(QStringLiteral("Порт приёмника закрыт"));
        return;
    }
    TtffCampaignSettings settings;
    settings.cycles = cycles_->value();
    settings.pauseSeconds = pause_->value();
    settings.waitLimitSeconds = waitLimit_->value();
    settings.assisted = assistance_->currentIndex() == 0;
    settings.criterion = {percentile_->value(), limit_->value(), std::nullopt};
    if (accuracy_->value() > 0) {
        settings.accuracyMetres = accuracy_->value();
        // Every fix that counts lies within the gate, so the verdict says so.
        settings.criterion.limitMetres = settings.accuracyMetres;
    }
    if (const QString surveyed = reference_->text().trimmed(); !surveyed.isEmpty()) {
        settings.surveyedReference = readSurveyedPosition(surveyed.toStdString());
        if (!settings.surveyedReference) {
            status_->setText(QStringLiteral("Опорная позиция: нужны шир,долг,высота в градусах и метрах"));
            return;
        }
    }
    status_->clear();
    if (!campaign_.Start(settings) && settings.accuracyMetres && !settings.surveyedReference)
        status_->setText(
            QStringLiteral("Для порога точности нужна опорная позиция: задайте её или примите данные помощи"));
}

void TtffCampaignWindow::refresh() {
    const bool running = campaign_.running();
    if (running && !tick_->isActive()) tick_->start();
    if (!running) tick_->stop();
    start_->setEnabled(!running);
    stop_->setEnabled(running && !campaign_.stopping());
    for (QWidget* setting : std::initializer_list<QWidget*>{cycles_, pause_, waitLimit_, assistance_, percentile_,
                                                            limit_, accuracy_, reference_, label_})
        setting->setEnabled(!running);

    const auto& cycles = campaign_.receiver(0).cycles();
    const int finished = campaign_.receiver(0).finishedCycles();
    progress_->setRange(0, std::max(1, campaign_.settings().cycles));
    progress_->setValue(campaign_.finishedCycles());
    const int left = static_cast<int>(std::lround(campaign_.remainingSeconds()));
    remaining_->setText(running ? QStringLiteral("Осталось ≈ %1:%2").arg(left / 60).arg(left % 60, 2, 10, QChar('0'))
                                : QString());

    cycleTable_->setRowCount(static_cast<int>(cycles.size()));
    for (int row = 0; row < static_cast<int>(cycles.size()); ++row) {
        const TtffCycle& cycle = cycles[static_cast<std::size_t>(row)];
        const CalendarTime c = calendarFromDateTime(cycle.start);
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
        for (int column = 0; column < 6; ++column)
            cycleTable_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Every column whole, however narrow the window's layout would make the table.
    cycleTable_->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    cycleTable_->setMinimumWidth(widthShowingEveryColumn(*cycleTable_, *cycleTable_->horizontalHeader()));

    for (int column = 0; column < 2; ++column) {
        const TtffStatistics s =
            TtffStatistics::Of(campaign_.receiver(0).outcomes(column == 0), campaign_.receiver(0).errors(column == 0));
        const QString cells[] = {
            QString::number(s.cycles),   QString::number(s.fixes),    QString::number(s.timeouts),
            secondsText(s.mean),         secondsText(s.median),       secondsText(s.standardDeviation),
            secondsText(s.percentile68), secondsText(s.percentile95), secondsText(s.minimum),
            secondsText(s.maximum),      metresText(s.error68),       metresText(s.error95)};
        for (int row = 0; row < 12; ++row) statistics_->setItem(row, column, new QTableWidgetItem(cells[row]));
    }

    const TtffCriterion& criterion = campaign_.settings().criterion;
    const TtffVerdict verdict =
        TtffStatistics::Judge(campaign_.receiver(0).outcomes(), criterion, campaign_.receiver(0).errors());
    if (!verdict.decided) {
        verdict_->clear();
    } else {
        const QString reached = verdict.reached ? QString::number(*verdict.reached, 'f', 2) + QStringLiteral(" с")
                                                : QStringLiteral("timeout");
        const QString metres = criterion.limitMetres ? QStringLiteral(", %1 м").arg(*criterion.limitMetres) : QString();
        verdict_->setText(QStringLiteral("%1: %2 % → %3 (предел %4 с%5)")
                              .arg(verdict.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                              .arg(criterion.percentile)
                              .arg(reached)
                              .arg(criterion.limitSeconds)
                              .arg(metres));
    }
    refreshReference();
    refreshPlots();
}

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
    if (reference.position)
        text += QStringLiteral(", %1°, %2°, %3 м")
                    .arg(reference.position->latitude * 180.0 / std::numbers::pi, 0, 'f', 6)
                    .arg(reference.position->longitude * 180.0 / std::numbers::pi, 0, 'f', 6)
                    .arg(reference.position->height, 0, 'f', 1);
    referenceLabel_->setText(text);
}

void TtffCampaignWindow::refreshPlots() {
    const std::vector<TtffOutcome> outcomes = campaign_.receiver(0).outcomes();
    const TtffHistogram histogram = TtffHistogram::Of(outcomes, TtffHistogram::BinSecondsFor({outcomes}));
    QList<qreal> counts;
    QStringList labels;
    for (int bin = 0; bin <= TtffHistogram::kBins; ++bin) {
        counts << histogram.counts[static_cast<std::size_t>(bin)];
        labels << QString::fromStdString(histogram.label(bin));
    }
    histogram_->remove(0, histogram_->count());
    histogram_->append(counts);
    histogramBins_->clear();
    histogramBins_->append(labels);
    wholeNumberTicks(*histogramCounts_, 0, *std::max_element(counts.begin(), counts.end()));

    QList<QPointF> points;
    double highest = 1.0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (!outcomes[i]) continue;
        points.append(QPointF(static_cast<double>(i + 1), *outcomes[i]));
        highest = std::max(highest, *outcomes[i]);
    }
    sequence_->replace(points);
    wholeNumberTicks(*sequenceCycles_, 1, campaign_.settings().cycles);
    sequenceSeconds_->setRange(0, highest * 1.1);

    std::vector<FixError> fixes;
    for (int i = 0; i < campaign_.receiver(0).finishedCycles(); ++i)
        if (const auto& error = campaign_.receiver(0).cycles()[static_cast<std::size_t>(i)].error)
            fixes.push_back(*error);
    scatter_->showFixes(fixes, campaign_.settings().accuracyMetres);
    errorDistribution_->showCurves({{QStringLiteral("TTFF"), campaign_.receiver(0).errors()}});
}

bool TtffCampaignWindow::save(const QString& base) {
    QFile csv(base + QStringLiteral(".csv"));
    const QByteArray report = QByteArray::fromStdString(ttffReport(campaign_));
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate) || csv.write(report) != report.size()) return false;
    csv.close();
    const bool histogram = histogramView_->grab().save(base + QStringLiteral("-histogram.png"), "PNG");
    const bool sequence = sequenceView_->grab().save(base + QStringLiteral("-sequence.png"), "PNG");
    const bool fixes = scatter_->grab().save(base + QStringLiteral("-fixes.png"), "PNG");
    const bool errors = errorDistribution_->grab().save(base + QStringLiteral("-errors.png"), "PNG");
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

/*
 * Shows a StreamMonitor's model as tables, text and charts, redrawn when the window is shown and
 * by a timer that runs until it is hidden. Each refresh() polls the monitor first and then lets
 * every pane read the model again. The Conditions tab builds a MonitorCheck that the window owns
 * and the monitor only points to as its observer, so it has to be unregistered before it goes.
 * Pane widths follow the content until layoutChosen_ is set, by a dragged splitter or a restored
 * layout.
 */
#include "app/StreamMonitorWindow.h"

#include "app/ColumnsWidth.h"
#include "app/SecondSeriesChart.h"
#include "app/SignalStrengthChart.h"
#include "app/SkyPlotView.h"
#include "monitor/MonitorText.h"
#include "platform/SettingsStore.h"

#include <QDataStream>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kLayoutName = QStringLiteral("StreamMonitorWindow");
// Stands first in the saved layout, and restoreLayout() ignores a layout with another number. A
// change to the saved fields or their order needs a new value here, or old bytes would be read
// into the wrong fields.
constexpr quint32 kLayoutVersion = 1;
constexpr std::size_t kEphemeridesPerLine = 8;

QString joinedLines(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines) joined << QString::fromStdString(line);
    return joined.join(QLatin1Char('\n'));
}

}  // namespace

// The monitor, clock and store are kept by reference and must outlive the window; its destructor
// may still call the monitor and the store.
StreamMonitorWindow::StreamMonitorWindow(StreamMonitor& monitor, const Clock& clock, const SettingsStore& store,
                                         PositionSource enteredPosition, QWidget* parent)
    : QWidget(parent, Qt::Window),
      monitor_(monitor),
      clock_(clock),
      store_(store),
      enteredPosition_(std::move(enteredPosition)),
      table_(monitor.model(), clock, this) {
    setObjectName(QStringLiteral("StreamMonitorWindow"));
    setWindowTitle(QStringLiteral("Монитор потока"));

    // The view sorts through a proxy, which compares the values under kSortRole instead of the
    // displayed text and leaves the row order of table_ itself alone.
    sortedTable_ = new QSortFilterProxyModel(this);
    sortedTable_->setSourceModel(&table_);
    sortedTable_->setSortRole(MessageTableModel::kSortRole);
    tableView_ = new QTableView;
    tableView_->setObjectName(QStringLiteral("MessageTable"));
    tableView_->setModel(sortedTable_);
    tableView_->verticalHeader()->hide();
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableView_->horizontalHeader()->setStretchLastSection(false);
    tableView_->setSortingEnabled(true);
    tableView_->sortByColumn(MessageTableModel::Number, Qt::AscendingOrder);

    satellites_ = new QTreeWidget;
    satellites_->setObjectName(QStringLiteral("SatelliteTree"));
    satellites_->setHeaderLabels({QStringLiteral("Satellite"), QStringLiteral("Signals")});
    satellites_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    satellites_->header()->setStretchLastSection(false);

    station_ = new QLabel;
    station_->setObjectName(QStringLiteral("StationLabel"));
    // The station's descriptors are the caster's text: never read as rich text.
    station_->setTextFormat(Qt::PlainText);
    station_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    health_ = new QLabel;
    health_->setObjectName(QStringLiteral("HealthLabel"));
    gaps_ = new QPlainTextEdit;
    gaps_->setObjectName(QStringLiteral("GapLog"));
    gaps_->setReadOnly(true);

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(new QLabel(QStringLiteral("<b>Station</b>")));
    sideLayout->addWidget(station_);
    sideLayout->addWidget(new QLabel(QStringLiteral("<b>Health</b>")));
    sideLayout->addWidget(health_);
    sideLayout->addWidget(gaps_, 1);

    panes_ = new QSplitter(Qt::Horizontal);
    panes_->setObjectName(QStringLiteral("MonitorPanesSplitter"));
    panes_->addWidget(tableView_);
    panes_->addWidget(satellites_);
    panes_->addWidget(side);
    // The side pane (index 2) is the one given a stretch factor, so it takes the extra width when
    // the window grows.
    panes_->setStretchFactor(2, 1);

    strengths_ = new SignalStrengthChart;
    throughput_ = new SecondSeriesChart(QStringLiteral("ThroughputChart"), QStringLiteral("Bytes per second"),
                                        QStringLiteral("bytes/s"));
    messageRates_ = new SecondSeriesChart(QStringLiteral("MessageRateChart"), QStringLiteral("Messages per second"),
                                          QStringLiteral("messages/s"));
    latency_ = new SecondSeriesChart(QStringLiteral("LatencyChart"), QStringLiteral("Latency of the observations"),
                                     QStringLiteral("s"));
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("MonitorTabs"));
    sky_ = new SkyPlotView;
    tabs_->addTab(strengths_, QStringLiteral("Signal strength"));
    tabs_->addTab(sky_, QStringLiteral("Sky plot"));
    tabs_->addTab(throughput_, QStringLiteral("Throughput"));
    tabs_->addTab(messageRates_, QStringLiteral("Messages"));
    tabs_->addTab(latency_, QStringLiteral("Latency"));
    tabs_->addTab(makeConditionsTab(), QStringLiteral("Conditions"));

    split_ = new QSplitter(Qt::Vertical);
    split_->setObjectName(QStringLiteral("MonitorSplitter"));
    split_->addWidget(panes_);
    split_->addWidget(tabs_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split_);
    resize(1400, 860);
    split_->setSizes({400, 460});

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("RefreshTimer"));
    refreshTimer_->setInterval(1000);
    connect(refreshTimer_, &QTimer::timeout, this, &StreamMonitorWindow::refresh);
    // Dragging a handle emits splitterMoved, while the setSizes() call in fitPanesToContent() does
    // not, so the automatic fit never switches itself off. Moving the outer splitter leaves the
    // fit on, since it concerns heights only.
    connect(panes_, &QSplitter::splitterMoved, this, [this] { layoutChosen_ = true; });
    // Last, because it restores state into the splitters, headers and tabs built above and
    // overrides the default sizes just given.
    restoreLayout();
}

// A window destroyed while visible no longer reaches this class's hideEvent(), so its layout is
// saved here. The observer is removed here too: check_ is destroyed after this body, and the
// monitor would be left with a pointer to it.
StreamMonitorWindow::~StreamMonitorWindow() {
    if (isVisible()) saveLayout();
    if (check_) monitor_.setObserver(nullptr);
}

QWidget* StreamMonitorWindow::makeConditionsTab() {
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    // Makes one labelled field whose example is only a placeholder, so an untouched field reads as
    // empty. Enter in any of the fields applies all four, as the button does.
    auto edit = [&](const char* name, const QString& label, const QString& example) {
        auto* field = new QLineEdit;
        field->setObjectName(QString::fromLatin1(name));
        field->setPlaceholderText(example);
        form->addRow(label, field);
        connect(field, &QLineEdit::returnPressed, this, &StreamMonitorWindow::applyConditions);
        return field;
    };
    expectEdit_ = edit("ConditionExpectEdit", QStringLiteral("Expected types"), QStringLiteral("1005,1077,2/18"));
    maxGapEdit_ = edit("ConditionMaxGapEdit", QStringLiteral("Longest gap, s"), QStringLiteral("5"));
    maxLatencyEdit_ = edit("ConditionMaxLatencyEdit", QStringLiteral("Highest latency, s"), QStringLiteral("2"));
    minRateEdit_ =
        edit("ConditionMinRateEdit", QStringLiteral("Least rates, type:Hz"), QStringLiteral("1077:1,1005:0.1"));
    auto* apply = new QPushButton(QStringLiteral("Apply"));
    apply->setObjectName(QStringLiteral("ConditionsApplyButton"));
    connect(apply, &QPushButton::clicked, this, &StreamMonitorWindow::applyConditions);
    form->addRow(apply);
    verdict_ = new QPlainTextEdit;
    verdict_->setObjectName(QStringLiteral("ConditionsVerdict"));
    verdict_->setReadOnly(true);
    form->addRow(verdict_);
    // Needs verdict_, so it follows its creation; with no check yet it writes the "No conditions
    // set" line.
    refreshConditions();
    return tab;
}

// Collects all four fields before deciding: the running check is replaced only if no field failed
// to read. For instance, good expected types beside an unreadable gap change nothing but the
// problem text. A successful apply makes a new MonitorCheck even when the texts are the same, so
// judging starts over.
void StreamMonitorWindow::applyConditions() {
    MonitorConditions conditions;
    QStringList problems;
    const auto text = [](const QLineEdit* field) { return field->text().trimmed().toStdString(); };
    if (const std::string types = text(expectEdit_); !types.empty()) {
        if (auto read = readExpectedTypes(types))
            conditions.expected = std::move(*read);
        else
            problems << QStringLiteral("Expected types: a list such as 1005,1077,2/18");
    }
    // A blank field leaves `to` empty and is no problem; a text that does not read also leaves it
    // empty but adds a line to `problems`, which stops the whole apply.
    const auto seconds = [&](const QLineEdit* field, const QString& name,
                             std::optional<std::chrono::milliseconds>& to) {
        const std::string value = text(field);
        if (value.empty()) return;
        to = readConditionSeconds(value);
        if (!to) problems << name + QStringLiteral(": a number of seconds from 0.1");
    };
    seconds(maxGapEdit_, QStringLiteral("Longest gap"), conditions.maxGap);
    seconds(maxLatencyEdit_, QStringLiteral("Highest latency"), conditions.maxLatency);
    if (const std::string rates = text(minRateEdit_); !rates.empty()) {
        if (auto read = readMinRates(rates))
            conditions.minRates = std::move(*read);
        else
            problems << QStringLiteral("Least rates: a list such as 1077:1,1005:0.1");
    }
    conditionsProblem_ = problems.join(QLatin1Char('\n'));
    if (problems.isEmpty()) {
        // The monitor lets go of the old check before reset() destroys it; the other way round it
        // would hold a dangling pointer in between.
        monitor_.setObserver(nullptr);
        check_.reset();
        if (conditions.any()) {
            check_ = std::make_unique<MonitorCheck>(std::move(conditions), clock_);
            monitor_.setObserver(check_.get());
        }
    }
    refreshConditions();
}

// Problems of the last apply come first, then an empty line, then the results of the check still
// in force, so the operator sees that the earlier conditions go on being judged.
void StreamMonitorWindow::refreshConditions() {
    QStringList lines;
    if (!conditionsProblem_.isEmpty()) lines << conditionsProblem_ << QString();
    if (!check_) lines << QStringLiteral("No conditions set");
    if (check_)
        for (const ConditionResult& result : check_->judge())
            lines << QStringLiteral("%1  %2: %3")
                         .arg(result.met ? QStringLiteral("met  ") : QStringLiteral("UNMET"),
                              QString::fromStdString(result.name), QString::fromStdString(result.detail));
    const QString text = lines.join(QLatin1Char('\n'));
    // setPlainText() throws away the scroll position and selection, so it is called only when the
    // text differs.
    if (verdict_->toPlainText() != text) verdict_->setPlainText(text);
}

// Refreshing before the timer starts fills the window at once instead of leaving old content for
// the first second.
void StreamMonitorWindow::showEvent(QShowEvent* event) {
    refresh();
    refreshTimer_->start();
    QWidget::showEvent(event);
}

void StreamMonitorWindow::hideEvent(QHideEvent* event) {
    refreshTimer_->stop();
    saveLayout();
    QWidget::hideEvent(event);
}

// The order matters at both ends: poll() runs before anything reads the model, and the panes are
// fitted last because their widths depend on the table and tree just refilled.
void StreamMonitorWindow::refresh() {
    monitor_.poll();
    table_.refresh();
    refreshSatellites();
    const StreamModel& model = monitor_.model();
    station_->setText(stationText());
    health_->setText(healthText());
    QStringList lines;
    for (const std::string& line : model.events()) lines << QString::fromStdString(line);
    const QString log = lines.join(QLatin1Char('\n'));
    // Comparing the whole text also catches a log whose lines changed while their number did not.
    if (gaps_->toPlainText() != log) gaps_->setPlainText(log);
    strengths_->showStrengths(model);
    refreshSky();
    refreshPlots();
    refreshConditions();
    fitPanesToContent();
}

// The tree is rebuilt from nothing on each pass, so the new items have to be expanded again here.
void StreamMonitorWindow::refreshSatellites() {
    const StreamModel& model = monitor_.model();
    satellites_->clear();
    for (const Constellation constellation : kConstellations) {
        const auto satellites = model.satellites(constellation);
        const std::string ephemerides = model.ephemerides(constellation);
        // A constellation is left out only when it has neither signals nor ephemerides; one with
        // ephemerides alone appears with a count of 0.
        if (satellites.empty() && ephemerides.empty()) continue;
        auto* group = new QTreeWidgetItem(satellites_, {QStringLiteral("%1 (%2)")
                                                            .arg(QString::fromLatin1(constellationName(constellation)))
                                                            .arg(satellites.size())});
        for (const StreamModel::SatelliteSignals& satellite : satellites)
            new QTreeWidgetItem(group,
                                {QString::fromStdString(satellite.satellite), QString::fromStdString(satellite.codes)});
        if (!ephemerides.empty()) {
            // A few satellites a line, so the list is never cut.
            const QStringList names = QString::fromStdString(ephemerides).split(QLatin1Char(' '));
            auto* item = new QTreeWidgetItem(group, {QStringLiteral("Ephemerides"), QString::number(names.size())});
            // With 20 names the loop starts at 0, 8 and 16 and makes lines of 8, 8 and 4; mid()
            // stops at the end of the list by itself.
            for (qsizetype at = 0; at < names.size(); at += kEphemeridesPerLine)
                new QTreeWidgetItem(item, {QString(), names.mid(at, kEphemeridesPerLine).join(QLatin1Char(' '))});
            item->setExpanded(true);
        }
        group->setExpanded(true);
    }
}

void StreamMonitorWindow::refreshPlots() {
    const StreamModel& model = monitor_.model();
    // One reading of the clock serves all three charts, so their points refer to the same moment.
    const auto now = clock_.utcNow();
    throughput_->showLines(now, {{QStringLiteral("bytes/s"), model.bytesPerSecond().points(now)}}, model.gapMarks());
    std::vector<SecondSeriesChart::Line> rates, latencies;
    for (const StreamModel::MessageRow& row : model.rows()) {
        const QString label = QString::fromStdString(row.label());
        rates.push_back({label, row.perSecond.points(now)});
        // Every message type has a rate, but only observation rows get a latency line.
        if (row.observation) latencies.push_back({label, row.latency.points(now)});
    }
    messageRates_->showLines(now, rates, model.gapMarks());
    latency_->showLines(now, latencies, model.gapMarks());
}

void StreamMonitorWindow::refreshSky() {
    // The stream's own station first, then a position the operator entered.
    const StreamModel::Station& station = monitor_.model().station();
    std::optional<Ecef> position;
    QString source;
    if (station.position) {
        position = station.position;
        // Type 3 is named with its standard, as a bare 3 would be unclear beside numbers such as
        // 1005, which are shown as they are.
        source =
            station.positionMessage == 3 ? QStringLiteral("RTCM 2 type 3") : QString::number(station.positionMessage);
    } else if (const auto entered = enteredPosition_ ? enteredPosition_() : std::nullopt) {
        position = ecefFromGeodetic(entered->position);
        source = entered->source;
    }
    if (!position) {
        // The empty list also wipes satellites drawn earlier for a position that is no longer
        // there.
        sky_->showSky({}, QStringLiteral("No station position"));
        return;
    }
    sky_->showSky(monitor_.model().sky(*position, clock_.utcNow()), QStringLiteral("Position from %1").arg(source));
}

// Widens the window by what the three panes lack and never narrows it. With a table of 500, a tree
// of 250, a side of 300 and 900 shared out now, 150 is missing. If the splitter is then 1400 wide
// with handles of 5, the side gets 1400 - 500 - 250 - 10 = 640.
void StreamMonitorWindow::fitPanesToContent() {
    if (layoutChosen_) return;
    const int table = widthShowingEveryColumn(*tableView_, *tableView_->horizontalHeader());
    const int tree = widthShowingEveryColumn(*satellites_, *satellites_->header());
    QList<int> sizes = panes_->sizes();
    const int total = sizes[0] + sizes[1] + sizes[2];
    const int side = std::max(sizes[2], panes_->widget(2)->minimumSizeHint().width());
    const int missing = table + tree + side - total;
    if (missing > 0) resize(width() + missing, height());
    panes_->setSizes({table, tree, std::max(side, panes_->width() - table - tree - 2 * panes_->handleWidth())});
}

// Reads the fields in the order saveLayout() writes them. Everything is read and checked before
// any widget is touched, so a cut or differently numbered layout leaves the defaults and the
// automatic fit in place.
void StreamMonitorWindow::restoreLayout() {
    const QByteArray saved = store_.ReadWindowLayout(kLayoutName);
    if (saved.isEmpty()) return;
    QDataStream in(saved);
    quint32 version = 0;
    QByteArray geometry, outer, inner, table, tree;
    int tab = 0;
    in >> version >> geometry >> outer >> inner >> table >> tree >> tab;
    if (in.status() != QDataStream::Ok || version != kLayoutVersion) return;
    restoreGeometry(geometry);
    split_->restoreState(outer);
    panes_->restoreState(inner);
    tableView_->horizontalHeader()->restoreState(table);
    satellites_->header()->restoreState(tree);
    tabs_->setCurrentIndex(tab);
    layoutChosen_ = true;
}

// Saves the sizes whether the operator chose them or the fit did. A window built later restores
// them, sets layoutChosen_ and no longer fits its panes.
void StreamMonitorWindow::saveLayout() const {
    QByteArray layout;
    QDataStream out(&layout, QIODevice::WriteOnly);
    out << kLayoutVersion << saveGeometry() << split_->saveState() << panes_->saveState()
        << tableView_->horizontalHeader()->saveState() << satellites_->header()->saveState() << tabs_->currentIndex();
    store_.WriteWindowLayout(kLayoutName, layout);
}

QString StreamMonitorWindow::stationText() const { return joinedLines(stationLines(monitor_.model().station())); }

QString StreamMonitorWindow::healthText() const {
    return joinedLines(healthLines(monitor_.model().health(clock_.utcNow())));
}

// The stream monitor's window on recorded streams received through the main window's caster
// link: opened from the "Настройка" menu, it shows the message table, the satellites of each
// constellation and the station of what arrived in the DIFF and RTK modes, and nothing of the
// other modes; the signal strengths and the plots of the model; no column cut on any recorded
// stream; sortable tables; the layout kept between runs; the sky plot seen from the stream's
// station or else from the position the operator entered, saying which.
#include "app/SkyPlotView.h"
#include "app/StreamMonitorWindow.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"
#include "support/WindowBench.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLineSeries>
#include <QScrollBar>
#include <QSplitter>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class StreamMonitorWindowTest : public ::testing::Test, protected WindowBench {
protected:
    StreamMonitorWindowTest() { WindowBench::open(onlyPorts({})); }

    StreamMonitorWindow* open() {
        auto* item = form().findChild<QAction*>(QStringLiteral("StreamMonitorItem"));
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        item->trigger();
        return form().findChild<StreamMonitorWindow*>(QStringLiteral("StreamMonitorWindow"));
    }

    void receive(int mode, const std::vector<std::uint8_t>& data) {
        form().controls().setItemIndex("ProtocolsRadioGroup", mode);
        for (std::size_t at = 0; at < data.size(); at += 256)
            form().casterLink().session.dispatchChunk(
                std::span(data).subspan(at, std::min<std::size_t>(256, data.size() - at)));
    }

    std::set<QString> tableNumbers(StreamMonitorWindow& window) {
        const QAbstractItemModel* table = window.findChild<QTableView*>(QStringLiteral("MessageTable"))->model();
        std::set<QString> numbers;
        for (int row = 0; row < table->rowCount(); ++row) numbers.insert(table->index(row, 0).data().toString());
        return numbers;
    }

    // Every column of a view at least as wide as its content and its title, and no horizontal
    // scrolling needed to see them.
    static void expectNothingCut(QAbstractItemView& view, QHeaderView& header, const char* name) {
        QApplication::processEvents();
        for (int column = 0; column < header.count(); ++column) {
            EXPECT_GE(header.sectionSize(column), view.sizeHintForColumn(column)) << name << " column " << column;
            EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column)) << name << " column " << column;
        }
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0) << name;
    }
};

TEST_F(StreamMonitorWindowTest, TheSettingsMenuOpensANonModalWindow) {
    auto* item = form().findChild<QAction*>(QStringLiteral("StreamMonitorItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Монитор потока"));
    bool inSettings = false;
    for (const QMenu* menu : form().findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("Настройка") && menu->actions().contains(item)) inSettings = true;
    EXPECT_TRUE(inSettings);
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Монитор потока"));
}

TEST_F(StreamMonitorWindowTest, AnRtkStreamFillsTheTableAndTheSatellitesOfEachConstellation) {
    REQUIRE_GPSDECODE_REPORTS(reports, path, "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3");
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    receive(2, readFileBytes(path));
    window->refresh();

    std::set<QString> types;
    for (const QJsonObject& r : *reports) types.insert(QString::number(r["type"].toInt()));
    EXPECT_EQ(tableNumbers(*window), types);

    // Galileo's satellites: those of the satellite mask of the last 1097, read from gpsdecode's
    // message bytes (the stream sends one 1097 per epoch).
    std::set<QString> expected;
    for (const QJsonObject& r : *reports) {
        if (r["type"].toInt() != 1097) continue;
        expected.clear();
        const QJsonArray data = r["data"].toArray();
        for (int bit = 73; bit < 73 + 64; ++bit) {
            const unsigned byte = data[bit / 8].toString().toUInt(nullptr, 16);
            if ((byte >> (7 - bit % 8)) & 1u)
                expected.insert(QStringLiteral("E%1").arg(bit - 72, 2, 10, QLatin1Char('0')));
        }
    }
    ASSERT_FALSE(expected.empty());
    const QTreeWidget* tree = window->findChild<QTreeWidget*>(QStringLiteral("SatelliteTree"));
    std::set<QString> shown;
    bool found = false;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = tree->topLevelItem(i);
        if (!group->text(0).startsWith(QStringLiteral("Galileo"))) continue;
        found = true;
        EXPECT_EQ(group->text(0), QStringLiteral("Galileo (%1)").arg(expected.size()));
        for (int k = 0; k < group->childCount(); ++k)
            if (group->child(k)->text(0) != QStringLiteral("Ephemerides")) {
                shown.insert(group->child(k)->text(0));
                EXPECT_FALSE(group->child(k)->text(1).isEmpty());
            }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(shown, expected);
}

TEST_F(StreamMonitorWindowTest, TheStationShowsTheRecordedPosition) {
    REQUIRE_GPSDECODE_REPORTS(reports, path, "rtcm3_bndm_legacy.rtcm3");
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    receive(2, readFileBytes(path));
    window->refresh();
    QJsonObject station;
    for (const QJsonObject& r : *reports)
        if (r["type"].toInt() == 1006) station = r;
    ASSERT_FALSE(station.isEmpty());
    const QString text = window->findChild<QLabel*>(QStringLiteral("StationLabel"))->text();
    EXPECT_TRUE(text.contains(QStringLiteral("ID %1").arg(station["station_id"].toInt()))) << text.toStdString();
    for (const char* axis : {"x", "y", "z"})
        EXPECT_TRUE(text.contains(QStringLiteral("%1 %2 m")
                                      .arg(QString::fromLatin1(axis).toUpper())
                                      .arg(station[QLatin1String(axis)].toDouble(), 0, 'f', 4)))
            << axis << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Latitude "))) << text.toStdString();
}

TEST_F(StreamMonitorWindowTest, OnlyTheDiffAndRtkModesFeedTheMonitor) {
    REQUIRE_SHARED_DATA(path, "rtcm2_naujoks_types1-3-14-16-31.rtcm2");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    for (const int mode : {0, 3}) {
        receive(mode, data);
        window->refresh();
        EXPECT_TRUE(tableNumbers(*window).empty()) << "mode " << mode;
    }
    receive(1, data);
    window->refresh();
    EXPECT_EQ(tableNumbers(*window), (std::set<QString>{"2/1", "2/3", "2/14", "2/16", "2/31"}));
}

class EveryRecordedStream : public StreamMonitorWindowTest, public testing::WithParamInterface<const char*> {};

// Opened at its default size on each recorded stream, the window cuts no column of its tables.
TEST_P(EveryRecordedStream, NoColumnIsCut) {
    REQUIRE_SHARED_DATA(path, GetParam());
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    receive(GetParam()[4] == '2' ? 1 : 2, readFileBytes(path));
    window->refresh();
    auto* table = window->findChild<QTableView*>(QStringLiteral("MessageTable"));
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("SatelliteTree"));
    ASSERT_GT(table->model()->rowCount(), 0);
    expectNothingCut(*table, *table->horizontalHeader(), "MessageTable");
    expectNothingCut(*tree, *tree->header(), "SatelliteTree");
}

INSTANTIATE_TEST_SUITE_P(SharedData, EveryRecordedStream, testing::ValuesIn(allRecordedStreams()));

// The bars are the model's latest strengths: one category per satellite, one set per code.
TEST_F(StreamMonitorWindowTest, TheStrengthBarsAreTheModelsLatestEpoch) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    receive(2, readFileBytes(path));
    window->refresh();
    const StreamModel& model = window->monitor().model();
    std::map<std::pair<QString, QString>, double> expected;
    for (const Constellation constellation : kConstellations)
        for (const auto& satellite : model.signalStrengths(constellation))
            for (const auto& signal : satellite.strengths)
                expected[{QString::fromStdString(satellite.satellite), QString::fromStdString(signal.code)}] =
                    signal.dbHz;
    ASSERT_GT(expected.size(), 40u);

    auto* view = window->findChild<QChartView*>(QStringLiteral("SignalStrengthChart"));
    ASSERT_NE(view, nullptr);
    auto* bars = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    auto* axis = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    std::map<std::pair<QString, QString>, double> shown;
    for (const QBarSet* set : bars->barSets())
        for (int i = 0; i < set->count(); ++i)
            if (set->at(i) > 0) shown[{axis->at(i), set->label()}] = set->at(i);
    EXPECT_EQ(shown, expected);
}

// The throughput plot is the model's bytes per second; the message plot has a line per type.
TEST_F(StreamMonitorWindowTest, ThePlotsShowTheModelsHalfHour) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    form().controls().setItemIndex("ProtocolsRadioGroup", 2);
    for (std::size_t at = 0; at < data.size(); at += 2048) {
        form().casterLink().session.dispatchChunk(
            std::span(data).subspan(at, std::min<std::size_t>(2048, data.size() - at)));
        clock.set(clock.utcNow() + std::chrono::milliseconds{400});
    }
    window->refresh();
    const StreamModel& model = window->monitor().model();

    auto lines = [&](const char* name) {
        std::map<QString, QList<QPointF>> out;
        auto* view = window->findChild<QChartView*>(QLatin1String(name));
        EXPECT_NE(view, nullptr) << name;
        if (!view) return out;
        for (QAbstractSeries* series : view->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(series)) out[line->name()] = line->points();
        return out;
    };
    auto asPoints = [](const std::vector<SecondSeries::Point>& points) {
        QList<QPointF> out;
        for (const auto& p : points) out.append(QPointF(static_cast<qreal>(p.second) * 1000.0, p.value));
        return out;
    };
    const auto throughput = lines("ThroughputChart");
    ASSERT_EQ(throughput.size(), 1u);
    EXPECT_EQ(throughput.begin()->second, asPoints(model.bytesPerSecond().points(clock.utcNow())));
    EXPECT_GT(throughput.begin()->second.size(), 5);

    const auto rates = lines("MessageRateChart");
    const auto latencies = lines("LatencyChart");
    EXPECT_EQ(rates.size(), model.rows().size());
    for (const StreamModel::MessageRow& row : model.rows()) {
        const QString label = QString::fromStdString(row.label());
        ASSERT_TRUE(rates.contains(label)) << row.type;
        EXPECT_EQ(rates.at(label), asPoints(row.perSecond.points(clock.utcNow()))) << row.type;
        EXPECT_EQ(latencies.contains(label), row.observation) << row.type;
        if (row.observation) {
            EXPECT_EQ(latencies.at(label), asPoints(row.latency.points(clock.utcNow()))) << row.type;
        }
    }
}

TEST_F(StreamMonitorWindowTest, TheMessageTableSortsByAnyColumn) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3");
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    receive(2, readFileBytes(path));
    window->refresh();
    auto* table = window->findChild<QTableView*>(QStringLiteral("MessageTable"));
    const QAbstractItemModel* model = table->model();
    ASSERT_GT(model->rowCount(), 5);
    table->sortByColumn(MessageTableModel::Count, Qt::DescendingOrder);
    for (int row = 1; row < model->rowCount(); ++row)
        EXPECT_GE(model->index(row - 1, MessageTableModel::Count).data().toString().toULongLong(),
                  model->index(row, MessageTableModel::Count).data().toString().toULongLong());
    table->sortByColumn(MessageTableModel::Number, Qt::AscendingOrder);
    for (int row = 1; row < model->rowCount(); ++row)
        EXPECT_LT(model->index(row - 1, MessageTableModel::Number).data().toString().toInt(),
                  model->index(row, MessageTableModel::Number).data().toString().toInt());
    // The order holds over a refresh.
    table->sortByColumn(MessageTableModel::Length, Qt::DescendingOrder);
    window->refresh();
    for (int row = 1; row < model->rowCount(); ++row)
        EXPECT_GE(model->index(row - 1, MessageTableModel::Length).data().toString().toInt(),
                  model->index(row, MessageTableModel::Length).data().toString().toInt());
}

// Size, splitters and the current plot are back when the bench starts again.
TEST_F(StreamMonitorWindowTest, TheLayoutIsKeptBetweenRuns) {
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->resize(1500, 900);
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("MonitorSplitter"));
    auto* panes = window->findChild<QSplitter*>(QStringLiteral("MonitorPanesSplitter"));
    ASSERT_NE(splitter, nullptr);
    ASSERT_NE(panes, nullptr);
    QApplication::processEvents();
    splitter->setSizes({300, splitter->height() - 300 - splitter->handleWidth()});
    panes->setSizes({700, 300, panes->width() - 1000 - 2 * panes->handleWidth()});
    window->findChild<QTabWidget*>(QStringLiteral("MonitorTabs"))->setCurrentIndex(2);
    const QList<int> outer = splitter->sizes(), inner = panes->sizes();
    window->close();

    windows = std::make_unique<BenchWindows>(clock, prompt, store, [] { return std::vector<std::string>{}; });
    window = open();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(1500, 900));
    EXPECT_EQ(window->findChild<QSplitter*>(QStringLiteral("MonitorSplitter"))->sizes(), outer);
    EXPECT_EQ(window->findChild<QSplitter*>(QStringLiteral("MonitorPanesSplitter"))->sizes(), inner);
    EXPECT_EQ(window->findChild<QTabWidget*>(QStringLiteral("MonitorTabs"))->currentIndex(), 2);
}

// The sky plot shows the model's sky from the stream's 1005 position, observed satellites
// filled; with no position in the stream, from the NTRIP options' GGA position, else from the
// Assisted page, else none; the caption says which.
TEST_F(StreamMonitorWindowTest, TheSkyPlotIsSeenFromTheStationOrTheEnteredPosition) {
    REQUIRE_SHARED_DATA(withStation, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    REQUIRE_SHARED_DATA(withoutStation, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    StreamMonitorWindow* window = open();
    ASSERT_NE(window, nullptr);
    auto* plot = window->findChild<SkyPlotView*>(QStringLiteral("SkyPlot"));
    ASSERT_NE(plot, nullptr);
    auto expectSkyFrom = [&](const Ecef& position) {
        const auto expected = window->monitor().model().sky(position, clock.utcNow());
        ASSERT_EQ(plot->satellites().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(plot->satellites()[i].satellite, expected[i].satellite);
            EXPECT_DOUBLE_EQ(plot->satellites()[i].azimuth, expected[i].azimuth);
            EXPECT_DOUBLE_EQ(plot->satellites()[i].elevation, expected[i].elevation);
            EXPECT_EQ(plot->satellites()[i].observed, expected[i].observed);
        }
    };

    receive(2, readFileBytes(withStation));
    window->refresh();
    const StreamModel& model = window->monitor().model();
    ASSERT_TRUE(model.station().position);
    EXPECT_EQ(plot->caption(), QStringLiteral("Position from 1005"));
    expectSkyFrom(*model.station().position);
    EXPECT_TRUE(std::any_of(plot->satellites().begin(), plot->satellites().end(),
                            [](const auto& s) { return s.observed && s.elevation > 0; }));

    // A fresh bench on a stream without a station position.
    windows = std::make_unique<BenchWindows>(clock, prompt, store, [] { return std::vector<std::string>{}; });
    window = open();
    ASSERT_NE(window, nullptr);
    plot = window->findChild<SkyPlotView*>(QStringLiteral("SkyPlot"));
    receive(2, readFileBytes(withoutStation));
    window->refresh();
    const StreamModel& next = window->monitor().model();
    ASSERT_FALSE(next.station().position);
    EXPECT_EQ(plot->caption(), QStringLiteral("No station position"));
    EXPECT_TRUE(plot->satellites().empty());

    ControlsByName& controls = form().controls();
    controls.setText("LatitudeMaskEdit", "03033360N");
    controls.setText("LongitudeMaskEdit", "13100960E");
    controls.setText("HeightEdit", "50");
    window->refresh();
    EXPECT_EQ(plot->caption(), QStringLiteral("Position from Assisted page"));
    const Ecef assisted = ecefFromGeodetic({30.5560, 131.0160, 50});
    const auto fromAssisted = next.sky(assisted, clock.utcNow());
    ASSERT_FALSE(fromAssisted.empty());
    ASSERT_EQ(plot->satellites().size(), fromAssisted.size());
    for (std::size_t i = 0; i < fromAssisted.size(); ++i) {
        EXPECT_NEAR(plot->satellites()[i].azimuth, fromAssisted[i].azimuth, 1e-6);
        EXPECT_NEAR(plot->satellites()[i].elevation, fromAssisted[i].elevation, 1e-6);
    }

    controls.setChecked("GGACheckBox", true);
    controls.setChecked("GGAReferenceCheckBox", false);
    controls.setText("GGAPeriodEdit", "10");
    controls.setText("GGALatitudeEdit", "-33,9");
    controls.setText("GGALongitudeEdit", "18,4");
    controls.setText("GGAHeightEdit", "10");
    window->refresh();
    EXPECT_EQ(plot->caption(), QStringLiteral("Position from NTRIP options"));
    expectSkyFrom(ecefFromGeodetic({-33.9, 18.4, 10}));
}

}  // namespace

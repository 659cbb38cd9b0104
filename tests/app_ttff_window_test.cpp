// The TTFF series window over a series run against a manual clock: the cycle table, the
// statistics, the verdict, the two plots showing the cycles' values, and the CSV and PNG files;
// every column of the cycle table whole, and no count axis labelling one number twice.
#include "app/TtffCampaignWindow.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QValueAxis>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Runs a TTFF window and its campaign without a receiver. The test calls OnFix where a receiver
// would report a solution, and moves the manual clock and calls Tick where a wait would run out.
// Settings go in through the window's spin boxes and its start button, so a series passes through
// the same widgets an operator uses. Results are then read back from the tables, the charts, the
// verdict label and the saved files. SetUp must come before RunSeries, whose 61 s step counts on
// the 60 s limit set there.
class TtffWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setLocal({2026, 3, 1, 9, 30, 0});
        window.findChild<QSpinBox*>(QStringLiteral("CyclesSpinBox"))->setValue(3);
        // With no pause the next cycle begins inside the call that ends the one before, so
        // RunSeries can report the third fix right after the Tick.
        window.findChild<QSpinBox*>(QStringLiteral("PauseSpinBox"))->setValue(0);
        window.findChild<QSpinBox*>(QStringLiteral("WaitLimitSpinBox"))->setValue(60);
    }

    // Three cycles: a fix after 4 s, a timeout, a fix after 13.5 s.
    void RunSeries() {
        // An ASSERT that fails in here leaves this method only; the calling test goes on with its
        // own checks.
        window.findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
        ASSERT_TRUE(campaign.running());
        // The time to first fix is the number handed over, not a clock reading: the clock has not
        // moved, so cycle 2 starts at 09:30:00 as cycle 1 did.
        campaign.OnFix(0, {4.0});
        // One second past the 60 s limit. The Tick ends cycle 2 as a timeout and starts cycle 3 at
        // 09:31:01.
        clock.advance(std::chrono::seconds(61));
        campaign.Tick();
        campaign.OnFix(0, {13.5});
        ASSERT_FALSE(campaign.running());
    }

    QString cell(const char* table, int row, int column) {
        // A cell without an item reads as an empty text, so a missing value shows up as a failed
        // comparison. The table itself must exist under that name.
        const QTableWidgetItem* item = window.findChild<QTableWidget*>(QLatin1String(table))->item(row, column);
        return item ? item->text() : QString();
    }

    // The members build on one another from top to bottom and are destroyed in reverse: the window
    // goes first, then the log, its folder, the campaign and the clock.
    ManualClock clock;
    int restarts = 0;
    TtffCampaign campaign{clock};
    // Registered while the fixture is being built, so the window is created over a campaign that
    // already has its receiver, number 0. The first callback counts restarts; the others stay
    // empty.
    const int receiver = campaign.addReceiver({}, {}, {[this] { ++restarts; }, {}, {}, {}});
    bool portOpen = true;
    QTemporaryDir folder;
    TtffSeriesLog seriesLog{campaign, clock, {}, folder.filePath(QStringLiteral("ttff.sqlite")).toStdString()};
    TtffCampaignWindow window{campaign, [this] { return portOpen; }, seriesLog};
};

TEST_F(TtffWindowTest, TableStatisticsAndVerdictFollowTheCycles) {
    RunSeries();
    // The cycle that timed out restarted the receiver too.
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(cell("CycleTable", 0, 3), QStringLiteral("4.00"));
    EXPECT_EQ(cell("CycleTable", 1, 3), QStringLiteral("timeout"));
    EXPECT_EQ(cell("CycleTable", 2, 3), QStringLiteral("13.50"));
    EXPECT_EQ(cell("CycleTable", 0, 1), QStringLiteral("09:30:00"));
    EXPECT_EQ(cell("CycleTable", 2, 1), QStringLiteral("09:31:01"));
    // Assisted column: 3 cycles, 2 fixes, 1 timeout, mean (4 + 13.5) / 2.
    EXPECT_EQ(cell("StatisticsTable", 0, 0), QStringLiteral("3"));
    EXPECT_EQ(cell("StatisticsTable", 1, 0), QStringLiteral("2"));
    EXPECT_EQ(cell("StatisticsTable", 2, 0), QStringLiteral("1"));
    EXPECT_EQ(cell("StatisticsTable", 3, 0), QStringLiteral("8.75"));
    // The other column counts none of the three cycles.
    EXPECT_EQ(cell("StatisticsTable", 0, 1), QStringLiteral("0"));
    // 95 % of three cycles falls on the timeout.
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("VerdictLabel"))->text().startsWith(QStringLiteral("FAIL")));
}

TEST_F(TtffWindowTest, PlotsShowTheCyclesValues) {
    RunSeries();
    auto* sequenceView = window.findChild<QChartView*>(QStringLiteral("SequenceView"));
    auto* histogramView = window.findChild<QChartView*>(QStringLiteral("HistogramView"));
    ASSERT_TRUE(sequenceView && histogramView);
    auto* line = qobject_cast<QLineSeries*>(sequenceView->chart()->series().value(0));
    ASSERT_TRUE(line);
    // The x value is the cycle's number from 1. The timeout adds no point, so the line runs from
    // cycle 1 straight to cycle 3.
    EXPECT_EQ(line->points(), (QList<QPointF>{{1, 4.0}, {3, 13.5}}));

    auto* bars = qobject_cast<QBarSeries*>(histogramView->chart()->series().value(0));
    ASSERT_TRUE(bars && bars->count() == 1);
    const QBarSet* set = bars->barSets().front();
    // Ten bins of 2 s hold the fixes up to 13.5 s; the last bar counts the timeouts.
    ASSERT_EQ(set->count(), 11);
    EXPECT_EQ(set->at(2), 1);   // 4 s in 4–6
    EXPECT_EQ(set->at(6), 1);   // 13.5 s in 12–14
    EXPECT_EQ(set->at(10), 1);  // the timeout
    // Each cycle lands in exactly one bar.
    EXPECT_EQ(set->sum(), 3);
}

TEST_F(TtffWindowTest, SaveWritesTheCsvAndBothPlots) {
    RunSeries();
    // Hides the fixture's folder of the same name, keeping the saved files apart from the series
    // log.
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("series"));
    ASSERT_TRUE(window.save(base));
    QFile csv(base + QStringLiteral(".csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // Pins the column order. Seven fields after the time are empty, the receiver's name among
    // them, as the fixture registers it without one.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("cycle,start,assistance,ttff_s,horizontal_error_m,vertical_error_m,receiver_rms_m,"
                       "latitude_deg,longitude_deg,height_m,receiver\n"
                       "1,2026-03-01 09:30:00,full,4.000,,,,,,,\n"
                       "2,2026-03-01 09:30:00,full,timeout,,,,,,,\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nmean_s,8.750,,\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nverdict,fail,\nreached_s,timeout,\n")));
    for (const char* plot : {"-histogram.png", "-sequence.png"}) {
        const QImage image(base + QLatin1String(plot));
        EXPECT_FALSE(image.isNull()) << plot;
        EXPECT_GE(image.width(), 360) << plot;
    }
    // A folder that does not exist makes save return false.
    EXPECT_FALSE(window.save(folder.filePath(QStringLiteral("missing/series"))));
}

TEST_F(TtffWindowTest, AClosedPortStartsNoSeries) {
    portOpen = false;
    window.findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
    EXPECT_FALSE(campaign.running());
    EXPECT_EQ(restarts, 0);
}

// The labels a value axis draws, as its "%d" format prints them.
QStringList axisLabels(const QValueAxis& axis) {
    QStringList labels;
    const auto text = [&](qreal value) {
        // "%d" takes an int, so the value is converted first; the cut-off fraction is what can
        // make two ticks read alike.
        return QString::asprintf(axis.labelFormat().toLatin1().constData(), static_cast<int>(value));
    };
    if (axis.tickType() == QValueAxis::TicksDynamic) {
        EXPECT_GT(axis.tickInterval(), 0);
        // The first tick is the lowest one on the anchor's grid that is not below the minimum:
        // anchor 0, interval 2 and minimum 1 give 0 + ceil(0.5) * 2 = 2.
        const qreal first =
            axis.tickAnchor() + std::ceil((axis.min() - axis.tickAnchor()) / axis.tickInterval()) * axis.tickInterval();
        // The small margin keeps the last tick when repeated adding ends slightly above the
        // maximum.
        for (qreal value = first; value <= axis.max() + 1e-9; value += axis.tickInterval()) labels << text(value);
    } else {
        // Fixed ticks are spread evenly with both ends included. A range of 0 to 1 with five ticks
        // would read 0, 0, 0, 0, 1, the repetition looked for here.
        for (int i = 0; i < axis.tickCount(); ++i)
            labels << text(axis.min() + i * (axis.max() - axis.min()) / (axis.tickCount() - 1));
    }
    return labels;
}

void expectDistinctLabels(QChartView& view, Qt::Orientation orientation, const char* what) {
    auto* axis = qobject_cast<QValueAxis*>(view.chart()->axes(orientation).value(0));
    ASSERT_NE(axis, nullptr) << what;
    const QStringList labels = axisLabels(*axis);
    EXPECT_GE(labels.size(), 2) << what;
    // A set drops duplicates, so equal sizes mean that no label occurs twice.
    EXPECT_EQ(labels.size(), QSet<QString>(labels.begin(), labels.end()).size())
        << what << ": " << labels.join(' ').toStdString();
}

TEST_F(TtffWindowTest, CountAxesNeverRepeatALabel) {
    auto* histogram = window.findChild<QChartView*>(QStringLiteral("HistogramView"));
    auto* sequence = window.findChild<QChartView*>(QStringLiteral("SequenceView"));
    ASSERT_TRUE(histogram && sequence);
    // Draws both plots before any cycle exists, when the axes have no values to take their range
    // from.
    window.refresh();
    expectDistinctLabels(*histogram, Qt::Vertical, "empty histogram");
    expectDistinctLabels(*sequence, Qt::Horizontal, "cycles before a series");
    RunSeries();
    expectDistinctLabels(*histogram, Qt::Vertical, "histogram of three cycles");
    expectDistinctLabels(*sequence, Qt::Horizontal, "three cycles");
}

// At the window's default size the cycle table shows all its columns whole.
TEST_F(TtffWindowTest, TheCycleTableShowsEveryColumn) {
    window.show();
    RunSeries();
    QApplication::processEvents();
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("CycleTable"));
    QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        EXPECT_FALSE(header->isSectionHidden(column));
        // Called through the base class because QTableView makes sizeHintForColumn protected. This
        // checks the cells' texts, the next check the header's caption.
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column))
            << column;
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    }
    // A scroll range of zero means no column lies beyond the right edge.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

}  // namespace

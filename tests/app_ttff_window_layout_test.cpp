// The TTFF series window at the size it opens with: the statistics table shows every row and
// column whole, without scrolling, and no caption under the histogram's bars is cut short, for
// narrow and for wide bins alike; the verdict reads as the operator expects it.
#include "app/TtffCampaignWindow.h"
#include "support/ManualClock.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The texts a chart view draws (titles, axis labels); QtCharts ends a text that does not fit
// with "...".
QStringList drawnTexts(QChartView& view) {
    QStringList texts;
    for (QGraphicsItem* item : view.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

struct LayoutCase {
    const char* what;
    std::vector<double> fixes;  // seconds; one timeout follows
};

TEST(TtffWindowLayout, StatisticsWholeAndHistogramCaptionsUncutAtTheDefaultSize) {
    const LayoutCase cases[] = {
        {"bins of 1 s", {2.0, 4.5, 9.2}},
        {"bins of 2 s", {4.0, 13.5}},
        {"bins of 100 s", {95.0, 640.0, 998.0}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        TtffCampaign campaign{clock};
        campaign.addReceiver({}, {}, {[] {}, {}, {}, {}});
        QTemporaryDir folder;
        TtffSeriesLog seriesLog{campaign, clock, {}, folder.filePath(QStringLiteral("ttff.sqlite")).toStdString()};
        TtffCampaignWindow window{campaign, [] { return true; }, seriesLog};
        window.findChild<QSpinBox*>(QStringLiteral("CyclesSpinBox"))->setValue(static_cast<int>(c.fixes.size()) + 1);
        window.findChild<QSpinBox*>(QStringLiteral("PauseSpinBox"))->setValue(0);
        window.findChild<QSpinBox*>(QStringLiteral("WaitLimitSpinBox"))->setValue(1000);
        window.findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
        for (double seconds : c.fixes) campaign.OnFix(0, {seconds});
        clock.advance(std::chrono::seconds(1001));
        campaign.Tick();
        ASSERT_FALSE(campaign.running());

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        auto* statistics = window.findChild<QTableWidget*>(QStringLiteral("StatisticsTable"));
        ASSERT_NE(statistics, nullptr);
        EXPECT_FALSE(statistics->verticalScrollBar()->isVisible());
        EXPECT_FALSE(statistics->horizontalScrollBar()->isVisible());
        EXPECT_LE(statistics->verticalHeader()->length(), statistics->viewport()->height());
        EXPECT_LE(statistics->horizontalHeader()->length(), statistics->viewport()->width());
        for (int column = 0; column < statistics->columnCount(); ++column)
            for (int row = 0; row < statistics->rowCount(); ++row)
                if (const QTableWidgetItem* item = statistics->item(row, column); item) {
                    EXPECT_GE(statistics->columnWidth(column),
                              statistics->fontMetrics().horizontalAdvance(item->text()))
                        << item->text().toStdString();
                }

        // 95 % of the cycles fall on the timeout.
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("VerdictLabel"))->text(),
                  QStringLiteral("FAIL: 95 % → timeout (предел 20 с)"));

        auto* histogram = window.findChild<QChartView*>(QStringLiteral("HistogramView"));
        ASSERT_NE(histogram, nullptr);
        const QStringList texts = drawnTexts(*histogram);
        EXPECT_TRUE(texts.contains(QStringLiteral("timeout"))) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& text : texts) EXPECT_FALSE(text.endsWith(QStringLiteral("..."))) << text.toStdString();
    }
}

}  // namespace

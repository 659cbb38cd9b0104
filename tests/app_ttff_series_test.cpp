// A TTFF series through the real main window against the receiver simulator on a
// pseudo-terminal: each cycle really restarts the receiver, sends the full transfer and waits
// for the 0x88 with a solution. The manual clock is moved on by a chosen time right after each
// restart, so every cycle's time to first fix is known; one of them is beyond the wait limit.
#include "app/TtffCampaignWindow.h"
#include "assist/TtffReport.h"
#include "support/ToolPeer.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The main window with its receiver port open on the simulator, started with `options`.
struct SeriesBench : WindowBench {
    SeriesBench(Clock& time, const QStringList& options) {
        if (!simulator.start(options)) return;
        openOnClock(time, onlyPorts({simulator.offer()}), benchFolders());
        openReceiverPort();
    }
    // The windows close before the simulator goes away.
    ~SeriesBench() { close(); }
    bool ready() { return windows && controls().isEnabled("COMDisconnectButton"); }

    ToolPeer simulator{"receiver-simulator"};
};

TEST(TtffSeriesAgainstTheSimulator, EveryCycleRestartsTransfersAndMeasuresItsFix) {
    ManualClock clock;
    clock.setLocal({2026, 12, 15, 12, 0, 0});
    // A solution 400 ms after every restart, reported in bursts every 100 ms: a few reports without
    // it come first, as from a receiver that has started over (one alone may be cut by a read's
    // end, which the poll drops).
    SeriesBench bench(clock, {"--period-ms", "100", "--fix-after-ms", "400", "--other-messages"});
    ASSERT_TRUE(bench.ready());
    BenchWindows& windows = *bench.windows;
    ToolPeer& simulator = bench.simulator;

    // The time each cycle's fix takes, as the clock shows it; 45 s is beyond the 30 s limit.
    const double ttffs[] = {12.0, 15.0, 9.0, 45.0, 18.0};
    TtffCampaign& series = windows.mainWindow.ttffCampaign();
    std::size_t begun = 0;
    const auto advanceAfterRestart = [&] {
        while (begun < series.receiver(0).cycles().size()) clock.advanceSeconds(ttffs[begun++]);
    };
    TtffCampaignSettings settings;
    settings.cycles = 5;
    settings.pauseSeconds = 2;
    settings.waitLimitSeconds = 30;
    settings.assisted = true;
    ASSERT_TRUE(series.Start(settings));
    advanceAfterRestart();
    EXPECT_FALSE(windows.mainWindow.controls().isEnabled("AssistedTransferButton"));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            if (series.state() == TtffCampaign::State::Pause) {
                clock.advance(std::chrono::seconds(3));
                series.Tick();  // begins the next cycle: restart and transfer
                advanceAfterRestart();
            }
            return !series.running();
        },
        60000))
        << windows.mainWindow.controls().text("Log");

    ASSERT_EQ(series.receiver(0).cycles().size(), 5u);
    const double expected[] = {12.0, 15.0, 9.0, -1.0, 18.0};  // -1: timed out
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TtffOutcome& ttff = series.receiver(0).cycles()[i].ttff;
        if (expected[i] < 0) {
            EXPECT_FALSE(ttff.has_value());
        } else {
            ASSERT_TRUE(ttff.has_value());
            EXPECT_NEAR(*ttff, expected[i], 0.001);
        }
    }
    const auto restarts = std::count(simulator.lines().begin(), simulator.lines().end(), "restart");
    EXPECT_EQ(restarts, 5);

    // Fixes 12, 15, 9 and 18 s: mean 13.5, sample deviation sqrt(15), median 13.5 (by hand). A
    // date-time in days keeps a time of day to about a microsecond.
    const TtffStatistics stats = TtffStatistics::Of(series.receiver(0).outcomes());
    EXPECT_EQ(stats.fixes, 4);
    EXPECT_EQ(stats.timeouts, 1);
    EXPECT_NEAR(*stats.mean, 13.5, 1e-3);
    EXPECT_NEAR(*stats.median, 13.5, 1e-3);
    EXPECT_NEAR(*stats.standardDeviation, std::sqrt(15.0), 1e-3);
    // 95 % within 20 s fails: one cycle in five never fixed.
    const TtffVerdict verdict = TtffStatistics::Judge(series.receiver(0).outcomes(), settings.criterion);
    EXPECT_TRUE(verdict.decided);
    EXPECT_FALSE(verdict.pass);

    const std::string csv = ttffReport(series);
    EXPECT_NE(csv.find("timeout"), std::string::npos) << csv;
    EXPECT_NE(csv.find("13.5"), std::string::npos) << csv;
    EXPECT_TRUE(windows.mainWindow.controls().isEnabled("AssistedTransferButton"));
}

// A receiver that reports once a second and keeps its solution until the next restart: every
// cycle after the first begins with old reports of a solution waiting unread. Each cycle's time
// must still be the receiver's own, which the simulator makes at least 2.5 s; measured on the
// computer's clock, load can only make it longer.
TEST(TtffSeriesAgainstTheSimulator, OldReportsOfASolutionNeverEndACycle) {
    SystemClock clock;
    SeriesBench bench(clock, {"--period-ms", "1000", "--fix-after-ms", "2500"});
    ASSERT_TRUE(bench.ready());
    BenchWindows& windows = *bench.windows;

    TtffCampaign& series = windows.mainWindow.ttffCampaign();
    TtffCampaignSettings settings;
    settings.cycles = 3;
    settings.pauseSeconds = 1;
    settings.waitLimitSeconds = 20;
    settings.assisted = true;
    ASSERT_TRUE(series.Start(settings));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            series.Tick();
            return !series.running();
        },
        90000))
        << windows.mainWindow.controls().text("Log");

    ASSERT_EQ(series.receiver(0).cycles().size(), 3u);
    for (const TtffCycle& cycle : series.receiver(0).cycles()) {
        SCOPED_TRACE(cycle.number);
        ASSERT_TRUE(cycle.ttff.has_value());
        EXPECT_GE(*cycle.ttff, 2.5);
    }
    const TtffStatistics stats = TtffStatistics::Of(series.receiver(0).outcomes());
    EXPECT_GE(*stats.mean, 2.5);
}

// A series started from the TTFF window under a label is stored in the bench's data folder with
// the receiver's port, and shows in "История".
TEST(TtffSeriesAgainstTheSimulator, AnEndedSeriesIsStoredAndShownInTheHistory) {
    ManualClock clock;
    clock.setLocal({2026, 12, 15, 12, 0, 0});
    SeriesBench bench(clock, {"--period-ms", "100", "--fix-after-ms", "400", "--other-messages"});
    ASSERT_TRUE(bench.ready());
    MainWindow& main = bench.windows->mainWindow;
    main.showTtffCampaign();
    auto* window = main.findChild<TtffCampaignWindow*>(QStringLiteral("TtffCampaignWindow"));
    ASSERT_TRUE(window);
    window->findChild<QSpinBox*>(QStringLiteral("CyclesSpinBox"))->setValue(2);
    window->findChild<QSpinBox*>(QStringLiteral("PauseSpinBox"))->setValue(2);
    window->findChild<QSpinBox*>(QStringLiteral("WaitLimitSpinBox"))->setValue(30);
    window->findChild<QLineEdit*>(QStringLiteral("TtffLabelEdit"))->setText(QStringLiteral("sim 4.2"));

    const double ttffs[] = {7.0, 11.0};
    TtffCampaign& series = main.ttffCampaign();
    std::size_t begun = 0;
    const auto advanceAfterRestart = [&] {
        while (begun < series.receiver(0).cycles().size()) clock.advanceSeconds(ttffs[begun++]);
    };
    window->findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
    ASSERT_TRUE(series.running());
    advanceAfterRestart();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            if (series.state() == TtffCampaign::State::Pause) {
                clock.advance(std::chrono::seconds(3));
                series.Tick();
                advanceAfterRestart();
            }
            return !series.running();
        },
        60000))
        << main.controls().text("Log");

    // The series is stored on the history's own thread; the page shows it once it is there.
    window->findChild<QTabWidget*>(QStringLiteral("TtffTabs"))->setCurrentIndex(1);
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("TtffHistoryTable"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 1; }, 60000)) << main.controls().text("Log");

    const std::string port = main.controls().text("COMList");
    ASSERT_FALSE(port.empty());
    QProcess sqlite3;
    sqlite3.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                  {QStringLiteral("-batch"), QStringLiteral("-noheader"),
                   bench.folder.filePath(QStringLiteral("data/ttff-history.sqlite")),
                   QStringLiteral("SELECT label, port, cycles, fixes FROM ttff_series")});
    ASSERT_TRUE(sqlite3.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(sqlite3.readAllStandardOutput()).trimmed(),
              QStringLiteral("sim 4.2|%1|2|2").arg(QString::fromStdString(port)));

    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("sim 4.2"));
    EXPECT_EQ(table->item(0, 2)->text(), QString::fromStdString(port));
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("2"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("9.00"));  // the median of 7 and 11 s
}

}  // namespace

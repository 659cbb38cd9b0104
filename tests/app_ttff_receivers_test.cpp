// A TTFF series over the main window's receiver and further receivers listed in the TTFF window,
// each a receiver simulator on a pseudo-terminal of its own with a fix delay of its own, on the
// computer's clock: every receiver is measured on its own, one that hangs up fails only its own
// cycles and is opened again for the next, and the window shows each receiver's table on its tab
// and each one in the plots' legends. A further receiver that cannot open writes to the log
// instead of opening a message box; its timers keep the main window's timer names unique.
#include "app/TtffCampaignWindow.h"
#include "app/TtffReceivers.h"
#include "assist/TtffReport.h"
#include "support/ToolPeer.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

namespace {

// The TTFF window of a bench whose main receiver port is open on `mainPort`.
struct ReceiversBench : WindowBench {
    bool open(Clock& time, const std::string& mainPort, bool openMainPort = true) {
        openOnClock(time, onlyPorts({mainPort}), benchFolders());
        if (openMainPort && !openReceiverPort()) return false;
        form().showTtffCampaign();
        window = form().findChild<TtffCampaignWindow*>(QStringLiteral("TtffCampaignWindow"));
        return window != nullptr;
    }
    ~ReceiversBench() { close(); }

    template <class T = QPushButton>
    T* in(const QString& name) {
        return window->findChild<T*>(name);
    }
    // Adds a further receiver through the list: its port and label typed into its row, its port
    // opened when `open`. Its row's number in the widgets' names.
    int addReceiver(const std::string& port, const QString& label, bool open = true) {
        in(QStringLiteral("TtffAddReceiverButton"))->click();
        const int number = in<QTableWidget>(QStringLiteral("TtffReceiversTable"))->rowCount();
        const QString suffix = QString::number(number);
        in<QComboBox>(QStringLiteral("TtffReceiverPortComboBox") + suffix)
            ->setCurrentText(QString::fromStdString(port));
        auto* edit = in<QLineEdit>(QStringLiteral("TtffReceiverLabelEdit") + suffix);
        edit->setText(label);
        emit edit->editingFinished();
        if (open) openRow(number);
        return number;
    }
    void openRow(int number) {
        in<QTableWidget>(QStringLiteral("TtffReceiversTable"))->setCurrentCell(number - 1, 0);
        in(QStringLiteral("TtffOpenReceiverButton"))->click();
    }
    QString state(int number) {
        return in<QTableWidget>(QStringLiteral("TtffReceiversTable"))->item(number - 1, 4)->text();
    }
    QString cell(const QString& table, int row, int column) {
        const QTableWidgetItem* item = in<QTableWidget>(table)->item(row, column);
        return item ? item->text() : QString();
    }

    TtffCampaignWindow* window = nullptr;
};

// The names a chart's series go by, in order.
QStringList seriesNames(QChartView& view) {
    QStringList names;
    for (QAbstractSeries* series : view.chart()->series()) names << series->name();
    return names;
}

TEST(TtffSeveralReceivers, EachIsMeasuredOnItsOwnAndAHangUpFailsOnlyItsCycles) {
    // Fixes 0.5, 1.5 and 3 s after each restart, reported five times a second.
    const auto simulatorOptions = [](const char* fixAfterMs) {
        return QStringList{"--period-ms", "200", "--fix-after-ms", fixAfterMs, "--other-messages"};
    };
    ToolPeer main{"receiver-simulator"};
    ToolPeer second{"receiver-simulator"};
    auto third = std::make_unique<ToolPeer>("receiver-simulator");
    ASSERT_TRUE(main.start(simulatorOptions("500")));
    ASSERT_TRUE(second.start(simulatorOptions("1500")));
    ASSERT_TRUE(third->start(simulatorOptions("3000")));
    SystemClock clock;
    ReceiversBench bench;
    ASSERT_TRUE(bench.open(clock, main.offer()));
    // The third receiver's port is a link, so that the simulator that takes over after the hang-up
    // is found under the same name.
    const QString link = bench.folder.filePath(QStringLiteral("third-receiver"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(third->offer()), link));

    bench.in<QLineEdit>(QStringLiteral("TtffLabelEdit"))->setText(QStringLiteral("unit A"));
    bench.addReceiver(second.offer(), QStringLiteral("unit B"));
    bench.addReceiver(link.toStdString(), QStringLiteral("unit C"));
    EXPECT_EQ(bench.state(2), QStringLiteral("открыт"));
    EXPECT_EQ(bench.state(3), QStringLiteral("открыт"));
    MainWindow& form = bench.form();
    EXPECT_EQ(form.findChildren<QTimer*>(QStringLiteral("Check88Timer")).size(), 1);
    EXPECT_EQ(form.findChildren<QTimer*>(QStringLiteral("Check6FTimer")).size(), 1);
    EXPECT_EQ(form.findChildren<QTimer*>(QRegularExpression(QStringLiteral("^TtffReceiver\\d+Check88Timer$"))).size(),
              2);

    bench.in<QSpinBox>(QStringLiteral("CyclesSpinBox"))->setValue(3);
    bench.in<QSpinBox>(QStringLiteral("PauseSpinBox"))->setValue(1);
    bench.in<QSpinBox>(QStringLiteral("WaitLimitSpinBox"))->setValue(60);
    TtffCampaign& series = form.ttffCampaign();
    bench.in(QStringLiteral("StartButton"))->click();
    ASSERT_TRUE(series.running());
    ASSERT_EQ(series.receiverCount(), 3);

    // The third simulator goes away as the second cycle begins, long before its fix; once its
    // cycle has failed, another takes its place and its port is opened again.
    QString stateAfterLoss;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TtffReceiverSeries& c = series.receiver(2);
            if (third && series.cycleNumber() == 2 && c.waiting()) third.reset();
            if (!third && stateAfterLoss.isEmpty() && c.cycles().size() == 2 && !c.waiting()) {
                stateAfterLoss = bench.state(3);
                third = std::make_unique<ToolPeer>("receiver-simulator");
                if (!third->start(simulatorOptions("3000"))) return true;
                QFile::remove(link);
                QFile::link(QString::fromStdString(third->offer()), link);
                bench.openRow(3);
            }
            return !series.running();
        },
        120000))
        << form.controls().text("Log");

    const double fixAfter[] = {0.5, 1.5, 3.0};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const TtffReceiverSeries& receiver = series.receiver(index);
        ASSERT_EQ(receiver.cycles().size(), 3u);
        for (const TtffCycle& cycle : receiver.cycles()) {
            SCOPED_TRACE(cycle.number);
            if (index == 2 && cycle.number == 2) {
                EXPECT_FALSE(cycle.ttff.has_value());
                EXPECT_EQ(cycle.failure.rfind(ReceiverPort::kLostLine, 0), 0u) << cycle.failure;
                continue;
            }
            ASSERT_TRUE(cycle.ttff.has_value()) << cycle.failure;
            // Its own receiver's time: never before that receiver's own fix.
            EXPECT_GE(*cycle.ttff, fixAfter[index]);
            EXPECT_TRUE(cycle.failure.empty());
        }
    }
    EXPECT_TRUE(stateAfterLoss.startsWith(QStringLiteral("потерян: "))) << stateAfterLoss.toStdString();
    EXPECT_EQ(bench.state(3), QStringLiteral("открыт"));

    // A tab per receiver under its label, each with its own table; the failure's reason in C's.
    auto* tabs = bench.in<QTabWidget>(QStringLiteral("TtffReceiverTabs"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("unit A"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("unit B"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("unit C"));
    EXPECT_TRUE(tabs->widget(0)->isAncestorOf(bench.in<QTableWidget>(QStringLiteral("CycleTable"))));
    EXPECT_TRUE(tabs->widget(2)->isAncestorOf(bench.in<QTableWidget>(QStringLiteral("CycleTable3"))));
    EXPECT_EQ(bench.cell(QStringLiteral("CycleTable2"), 1, 3),
              QString::number(*series.receiver(1).cycles()[1].ttff, 'f', 2));
    EXPECT_EQ(bench.cell(QStringLiteral("CycleTable3"), 1, 3),
              QString::fromStdString(series.receiver(2).cycles()[1].failure));
    EXPECT_EQ(bench.cell(QStringLiteral("StatisticsTable"), 1, 0), QStringLiteral("3"));
    EXPECT_EQ(bench.cell(QStringLiteral("StatisticsTable2"), 1, 0), QStringLiteral("3"));
    EXPECT_EQ(bench.cell(QStringLiteral("StatisticsTable3"), 1, 0), QStringLiteral("2"));

    // The plots: one bar set, line, point series and error curve per receiver, named by label.
    const QStringList labels{QStringLiteral("unit A"), QStringLiteral("unit B"), QStringLiteral("unit C")};
    auto* histogram = bench.in<QChartView>(QStringLiteral("HistogramView"));
    auto* bars = qobject_cast<QBarSeries*>(histogram->chart()->series().value(0));
    ASSERT_TRUE(bars);
    QStringList barLabels;
    for (const QBarSet* set : bars->barSets()) barLabels << set->label();
    EXPECT_EQ(barLabels, labels);
    EXPECT_EQ(bars->barSets().at(2)->sum(), 3);  // two fixes and the failure's bar
    EXPECT_TRUE(histogram->chart()->legend()->isVisible());
    auto* sequence = bench.in<QChartView>(QStringLiteral("SequenceView"));
    EXPECT_EQ(seriesNames(*sequence), labels);
    EXPECT_TRUE(sequence->chart()->legend()->isVisible());
    auto* third3 = qobject_cast<QLineSeries*>(sequence->chart()->series().value(2));
    ASSERT_TRUE(third3);
    EXPECT_EQ(third3->count(), 2);
    EXPECT_EQ(third3->at(1).x(), 3.0);
    EXPECT_EQ(seriesNames(*bench.in<QChartView>(QStringLiteral("FixScatterView"))), labels);
    EXPECT_EQ(seriesNames(*bench.in<QChartView>(QStringLiteral("ErrorDistributionView"))), labels);

    // The report holds each receiver's cycles under its label.
    const std::string csv = ttffReport(series);
    for (const char* label : {",unit B\n", ",unit C\n"}) EXPECT_NE(csv.find(label), std::string::npos) << csv;
    EXPECT_TRUE(bench.prompt.messages.empty());
}

// A further receiver whose port does not open says so in the log under its label instead of a
// message box; the list adds, names and removes receivers between series only.
TEST(TtffSeveralReceivers, AFailedOpenIsLoggedAndTheListFollowsTheSeries) {
    ToolPeer main{"receiver-simulator"};
    ASSERT_TRUE(main.start({"--period-ms", "200", "--fix-after-ms", "500"}));
    SystemClock clock;
    ReceiversBench bench;
    ASSERT_TRUE(bench.open(clock, main.offer()));
    const std::string missing = bench.folder.filePath(QStringLiteral("no-such-port")).toStdString();
    bench.addReceiver(missing, QStringLiteral("unit X"));

    EXPECT_TRUE(bench.prompt.messages.empty());
    EXPECT_TRUE(bench.logShows("unit X: Receiver port lost: Can't open " + missing)) << bench.controls().text("Log");
    EXPECT_TRUE(bench.state(2).startsWith(QStringLiteral("потерян: Can't open "))) << bench.state(2).toStdString();
    TtffCampaign& series = bench.form().ttffCampaign();
    ASSERT_EQ(series.receiverCount(), 2);
    EXPECT_EQ(series.receiver(1).label(), "unit X");
    EXPECT_EQ(series.receiver(1).port(), missing);

    // A second receiver without a label goes by its port's name.
    bench.addReceiver("/dev/null-port", QString(), false);
    ASSERT_EQ(series.receiverCount(), 3);
    EXPECT_EQ(series.receiver(2).label(), "/dev/null-port");

    // While a series runs the list stays as it is.
    bench.in<QSpinBox>(QStringLiteral("CyclesSpinBox"))->setValue(1);
    bench.in(QStringLiteral("StartButton"))->click();
    ASSERT_TRUE(series.running());
    EXPECT_FALSE(bench.in(QStringLiteral("TtffAddReceiverButton"))->isEnabled());
    EXPECT_FALSE(bench.form().ttffReceivers().add({}));
    EXPECT_FALSE(bench.form().ttffReceivers().remove(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !series.running(); }, 60000)) << bench.controls().text("Log");
    ASSERT_EQ(series.receiverCount(), 3);
    // A port that never opened takes no cycle.
    EXPECT_EQ(series.receiver(1).cycles().front().failure, TtffReceiverSeries::kPortClosed);
    EXPECT_EQ(series.receiver(2).cycles().front().failure, TtffReceiverSeries::kPortClosed);
    ASSERT_TRUE(series.receiver(0).cycles().front().ttff.has_value());

    // Removing the first further receiver leaves the second in its place, under its own name.
    bench.in<QTableWidget>(QStringLiteral("TtffReceiversTable"))->setCurrentCell(1, 0);
    bench.in(QStringLiteral("TtffRemoveReceiverButton"))->click();
    ASSERT_EQ(series.receiverCount(), 2);
    EXPECT_EQ(series.receiver(1).label(), "/dev/null-port");
    EXPECT_EQ(bench.in<QTableWidget>(QStringLiteral("TtffReceiversTable"))->rowCount(), 2);
    EXPECT_EQ(bench.in<QComboBox>(QStringLiteral("TtffReceiverPortComboBox2"))->currentText(),
              QStringLiteral("/dev/null-port"));
    EXPECT_TRUE(bench.prompt.messages.empty());
}

// With the main window's port closed, a series runs over the further receivers alone: the main
// window's receiver takes no cycle, and its port opening and closing meanwhile touches none of
// theirs. Once its port is open it is the first receiver again.
TEST(TtffSeveralReceivers, WithTheMainPortClosedTheSeriesLeavesItOut) {
    ToolPeer main{"receiver-simulator"};
    ToolPeer further{"receiver-simulator"};
    ASSERT_TRUE(main.start({"--period-ms", "200", "--fix-after-ms", "500"}));
    ASSERT_TRUE(further.start({"--period-ms", "200", "--fix-after-ms", "1500"}));
    SystemClock clock;
    ReceiversBench bench;
    ASSERT_TRUE(bench.open(clock, main.offer(), false));
    bench.addReceiver(further.offer(), QStringLiteral("unit B"));
    bench.in<QSpinBox>(QStringLiteral("CyclesSpinBox"))->setValue(2);
    bench.in<QSpinBox>(QStringLiteral("PauseSpinBox"))->setValue(0);
    TtffCampaign& series = bench.form().ttffCampaign();
    bench.in(QStringLiteral("StartButton"))->click();
    ASSERT_TRUE(series.running());
    ASSERT_EQ(series.receiverCount(), 1);
    EXPECT_EQ(series.receiver(0).label(), "unit B");

    // The operator opens and closes the main window's port while the first cycle waits.
    ASSERT_TRUE(bench.openReceiverPort());
    bench.click("COMDisconnectButton");
    ASSERT_FALSE(bench.controls().isEnabled("COMDisconnectButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !series.running(); }, 60000)) << bench.controls().text("Log");
    ASSERT_EQ(series.receiver(0).cycles().size(), 2u);
    for (const TtffCycle& cycle : series.receiver(0).cycles()) EXPECT_TRUE(cycle.ttff.has_value()) << cycle.failure;
    auto* tabs = bench.in<QTabWidget>(QStringLiteral("TtffReceiverTabs"));
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("unit B"));

    ASSERT_TRUE(bench.openReceiverPort());
    bench.in(QStringLiteral("StartButton"))->click();
    ASSERT_EQ(series.receiverCount(), 2);
    EXPECT_EQ(series.receiver(0).label(), "");
    EXPECT_EQ(series.receiver(1).label(), "unit B");
    bench.in(QStringLiteral("StopButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !series.running(); }, 60000)) << bench.controls().text("Log");
}

}  // namespace

// The TTFF window's "История" page over series run on a manual clock and stored in SQLite:
// each ended series appears with its label, the table is filtered by label, two chosen series
// are overlaid on one distribution plot, and the database field keeps a password out of sight
// and reports a store it cannot use in one line. The database is worked on a thread of its own:
// the window goes on while a server keeps it waiting, and a series for a server that is down
// waits, counted, until it is back. Each series shows its run, and picking a run overlays all its
// receivers. Text from the database is shown printable and plain. The whole bench keeps the
// label and the connection for its next run, the password protected.
#include "app/TtffCampaignWindow.h"
#include "app/TtffHistoryPage.h"
#include "history/Blackhole.h"
#include "history/PostgresServer.h"
#include "history/SeriesRun.h"
#include "support/PtyPair.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLineSeries>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class TtffHistoryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setLocal({2026, 3, 1, 9, 30, 0});
        ASSERT_TRUE(table && labels && labelEdit && status && waiting && chart);
        window.findChild<QTabWidget*>(QStringLiteral("TtffTabs"))->setCurrentIndex(1);
        seriesLog.onStored([this](const TtffSeriesRecord&, const std::optional<HistoryError>& error) {
            ++stored;
            if (error) storeErrors << QString::fromStdString(error->line());
        });
    }

    // A series under `label`, typed as the operator types it, once it is stored and the page
    // has read the labels and then the table again.
    // The fixes lie `errors` metres from the reference, when given.
    void runSeries(const QString& label, const std::vector<TtffOutcome>& outcomes,
                   const std::vector<double>& errors = {}) {
        labelEdit->setText(label);
        const int before = stored;
        ASSERT_TRUE(series.run(outcomes, 60, true, errors));
        ASSERT_TRUE(QTest::qWaitFor([&] { return stored > before; }, 60000));
        ASSERT_TRUE(storeErrors.isEmpty()) << storeErrors.join(QLatin1Char('\n')).toStdString();
        settle();  // the labels the page asked for as it heard of the series
        settle();  // the table it asked for with them
    }

    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 60000); }

    // Until every read asked for so far has been answered (reads asked for by those answers may
    // still be waiting).
    void settle() {
        auto answered = std::make_shared<bool>(false);
        seriesLog.worker().labels([answered](const HistoryResult<std::vector<std::string>>&) { *answered = true; });
        ASSERT_TRUE(waitFor([answered] { return *answered; }));
    }

    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        return cells;
    }

    void chooseLabel(const QString& label) {
        const int index = labels->findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        labels->setCurrentIndex(index);
    }

    void connectTo(const QString& url, const QString& password = {}) {
        window.findChild<QLineEdit*>(QStringLiteral("TtffDatabaseEdit"))->setText(url);
        window.findChild<QLineEdit*>(QStringLiteral("TtffDatabasePasswordEdit"))->setText(password);
        window.findChild<QPushButton*>(QStringLiteral("TtffDatabaseButton"))->click();
    }

    ManualClock clock;
    SeriesRun series{clock};
    QTemporaryDir folder;
    TtffSeriesLog seriesLog{series.campaign, clock, [] { return std::string("/dev/ttyACM0"); },
                            folder.filePath(QStringLiteral("ttff.sqlite")).toStdString()};
    TtffCampaignWindow window{series.campaign, [] { return true; }, seriesLog};
    QTableWidget* table = window.findChild<QTableWidget*>(QStringLiteral("TtffHistoryTable"));
    QComboBox* labels = window.findChild<QComboBox*>(QStringLiteral("TtffHistoryLabelCombo"));
    QLineEdit* labelEdit = window.findChild<QLineEdit*>(QStringLiteral("TtffLabelEdit"));
    QLabel* status = window.findChild<QLabel*>(QStringLiteral("TtffHistoryStatusLabel"));
    QLabel* waiting = window.findChild<QLabel*>(QStringLiteral("TtffHistoryWaitingLabel"));
    QChartView* chart = window.findChild<QChartView*>(QStringLiteral("TtffHistoryChartView"));
    int stored = 0;
    QStringList storeErrors;
};

TEST_F(TtffHistoryWindow, EndedSeriesAppearAndAreFilteredByLabel) {
    EXPECT_EQ(table->rowCount(), 0);
    runSeries(QStringLiteral("fw 1.0"), {4.0, 6.0});
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));
    runSeries(QStringLiteral("fw 2.0"), {20.0, std::nullopt});
    runSeries(QStringLiteral("fw 1.0"), {5.0});
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 3; })) << table->rowCount();

    // The latest first. The second series began when the first ended, after 4 + 6 s.
    EXPECT_EQ(row(0).first(7), (QStringList{QStringLiteral("2026-03-01 09:31:31"), QStringLiteral("fw 1.0"),
                                            QStringLiteral("/dev/ttyACM0"), QStringLiteral("1"), QStringLiteral("5.00"),
                                            QStringLiteral("5.00"), QStringLiteral("PASS")}));
    // 20 s and a timeout: the median of the one fix; 95 % of two cycles falls on the timeout.
    EXPECT_EQ(row(1).first(7), (QStringList{QStringLiteral("2026-03-01 09:30:10"), QStringLiteral("fw 2.0"),
                                            QStringLiteral("/dev/ttyACM0"), QStringLiteral("2"),
                                            QStringLiteral("20.00"), QStringLiteral("20.00"), QStringLiteral("FAIL")}));
    // Fixes after 4 and 6 s: median 5, 95th percentile 4 + 0.95 * 2.
    EXPECT_EQ(row(2).first(7), (QStringList{QStringLiteral("2026-03-01 09:30:00"), QStringLiteral("fw 1.0"),
                                            QStringLiteral("/dev/ttyACM0"), QStringLiteral("2"), QStringLiteral("5.00"),
                                            QStringLiteral("5.90"), QStringLiteral("PASS")}));

    // Each series ended a run of its own: three short run ids, each its full one's start.
    QSet<QString> runs;
    for (int r = 0; r < 3; ++r) {
        const QTableWidgetItem* run = table->item(r, 7);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->text().size(), 8);
        EXPECT_TRUE(run->toolTip().startsWith(run->text())) << run->toolTip().toStdString();
        runs << run->toolTip();
    }
    EXPECT_EQ(runs.size(), 3);

    ASSERT_EQ(labels->count(), 3);
    chooseLabel(QStringLiteral("fw 2.0"));
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));
    EXPECT_EQ(row(0).value(1), QStringLiteral("fw 2.0"));
    chooseLabel(QStringLiteral("fw 1.0"));
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 2; }));
    EXPECT_EQ(row(0).value(1), QStringLiteral("fw 1.0"));
    EXPECT_EQ(row(1).value(1), QStringLiteral("fw 1.0"));
    // The filter stays as the next series of another label is stored.
    runSeries(QStringLiteral("fw 3.0"), {8.0});
    ASSERT_TRUE(waitFor([&] { return labels->count() == 4; }));
    settle();  // the table read asked for with the new labels
    EXPECT_EQ(labels->currentText(), QStringLiteral("fw 1.0"));
    EXPECT_EQ(table->rowCount(), 2);
    labels->setCurrentIndex(0);
    EXPECT_TRUE(waitFor([&] { return table->rowCount() == 4; }));
}

TEST_F(TtffHistoryWindow, TheLabelRestsWhileASeriesRuns) {
    TtffCampaignSettings settings;
    settings.cycles = 1;
    ASSERT_TRUE(series.campaign.Start(settings));
    window.refresh();
    EXPECT_FALSE(labelEdit->isEnabled());
    series.campaign.OnFix(0, {3.0});
    EXPECT_TRUE(labelEdit->isEnabled());
}

TEST_F(TtffHistoryWindow, TwoChosenSeriesAreOverlaid) {
    runSeries(QStringLiteral("A"), {4.0, 6.0}, {10.0, 30.0});
    runSeries(QStringLiteral("B"), {20.0, std::nullopt}, {5.0});
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 2; }));
    table->selectRow(0);
    table->selectionModel()->select(table->model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);

    auto* bars = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_TRUE(waitFor([&] { return bars->count() == 2; })) << bars->count();
    // Bins of 2 s hold the longest fix of both, 20 s; the last bin counts the timeouts.
    const QBarSet* b = bars->barSets().at(0);  // row 0: the latest, B
    const QBarSet* a = bars->barSets().at(1);
    EXPECT_TRUE(b->label().startsWith(QStringLiteral("B"))) << b->label().toStdString();
    EXPECT_TRUE(a->label().startsWith(QStringLiteral("A"))) << a->label().toStdString();
    ASSERT_EQ(a->count(), 11);
    ASSERT_EQ(b->count(), 11);
    EXPECT_EQ(a->at(2), 1);  // 4 s in 4–6
    EXPECT_EQ(a->at(3), 1);  // 6 s in 6–8
    EXPECT_EQ(a->sum(), 2);
    EXPECT_EQ(b->at(9), 1);   // 20 s in the last bin of fixes
    EXPECT_EQ(b->at(10), 1);  // the timeout
    EXPECT_EQ(b->sum(), 2);

    // Their error distributions beside: each climbs to 100 % at its largest error.
    auto* errors = window.findChild<QChartView*>(QStringLiteral("TtffHistoryErrorChartView"));
    ASSERT_TRUE(errors);
    const auto curves = errors->chart()->series();
    ASSERT_EQ(curves.size(), 2);
    auto* bErrors = qobject_cast<QLineSeries*>(curves.at(0));
    auto* aErrors = qobject_cast<QLineSeries*>(curves.at(1));
    ASSERT_TRUE(aErrors && bErrors);
    EXPECT_TRUE(aErrors->name().startsWith(QStringLiteral("A")));
    EXPECT_NEAR(aErrors->points().back().x(), 30.0, 1e-6);
    EXPECT_EQ(aErrors->points().back().y(), 100.0);
    EXPECT_NEAR(bErrors->points().back().x(), 5.0, 1e-6);
    EXPECT_EQ(bErrors->points().back().y(), 100.0);

    table->clearSelection();
    EXPECT_EQ(bars->count(), 0);
}

// The series of receiver `label` in run `runId` (none when empty), begun at 10:00, with fixes of
// `outcomes`, the first of them `errors` metres from the reference.
TtffSeriesRecord receiverSeries(const std::string& runId, const std::string& label,
                                const std::vector<TtffOutcome>& outcomes, const std::vector<double>& errors) {
    TtffSeriesRecord record;
    record.runId = runId;
    record.label = label;
    record.port = "/dev/tty" + label;
    record.start = dateTimeFromCalendar({2026, 3, 1, 10, 0, 0, 0});
    record.end = record.start;
    record.settings.cycles = static_cast<int>(outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        TtffSeriesCycle cycle{static_cast<int>(i) + 1, record.start, true, outcomes[i]};
        if (i < errors.size()) cycle.horizontalError = errors[i];
        record.cycles.push_back(cycle);
    }
    record.statistics = TtffStatistics::Of(record.outcomes(), record.errors());
    record.verdict = TtffStatistics::Judge(record.outcomes(), record.settings.criterion, record.errors());
    return record;
}

// Three receivers of one run, stored as their bench stored them, beside a series of a run of its
// own and one stored before runs were kept: picking the run, by its button or a double-click,
// overlays its three receivers, one curve each under its label.
TEST_F(TtffHistoryWindow, PickingARunOverlaysEachOfItsReceivers) {
    runSeries(QStringLiteral("alone"), {5.0});
    const std::string runId = "7f3c2a91-0c55-4d0e-9a6b-3b1f5e2d8c40";
    {
        TtffHistory shared(DatabaseTarget::SQLiteFile(folder.filePath(QStringLiteral("ttff.sqlite")).toStdString()));
        for (TtffSeriesRecord record :
             {receiverSeries(runId, "unit A", {4.0, 6.0}, {10.0, 30.0}),
              receiverSeries(runId, "unit B", {20.0, std::nullopt}, {5.0}), receiverSeries(runId, "unit C", {12.0}, {}),
              receiverSeries("", "before runs", {7.0}, {})})
            ASSERT_FALSE(shared.store(record));
    }
    window.historyPage().reload();
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 5 && labels->count() == 6; })) << table->rowCount();
    // At 10:00: the series of no run, then the run's receivers in the order stored; "alone" began at 09:30.
    EXPECT_EQ(row(0).value(1), QStringLiteral("before runs"));
    EXPECT_EQ(row(0).value(7), QString());
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(row(r).value(7), QStringLiteral("7f3c2a91"));
        EXPECT_EQ(table->item(r, 7)->toolTip(), QString::fromStdString(runId));
    }
    EXPECT_EQ(row(4).value(1), QStringLiteral("alone"));

    auto* runButton = window.findChild<QPushButton*>(QStringLiteral("TtffHistoryRunButton"));
    ASSERT_TRUE(runButton);
    EXPECT_FALSE(runButton->isEnabled());
    table->selectRow(0);  // stored before runs: no run to show
    EXPECT_FALSE(runButton->isEnabled());
    table->selectRow(2);
    ASSERT_TRUE(runButton->isEnabled());
    runButton->click();

    auto* bars = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_TRUE(waitFor([&] { return bars->count() == 3; })) << bars->count();
    QStringList names;
    for (const QBarSet* set : bars->barSets()) names << set->label();
    EXPECT_EQ(names, (QStringList{QStringLiteral("unit A"), QStringLiteral("unit B"), QStringLiteral("unit C")}));
    // Bins of 2 s hold the longest fix, 20 s; the last bin counts the timeout.
    EXPECT_EQ(bars->barSets().at(0)->at(2), 1);   // A: 4 s in 4–6
    EXPECT_EQ(bars->barSets().at(0)->at(3), 1);   // A: 6 s in 6–8
    EXPECT_EQ(bars->barSets().at(1)->at(10), 1);  // B: the timeout
    EXPECT_EQ(bars->barSets().at(2)->at(6), 1);   // C: 12 s in 12–14
    EXPECT_TRUE(chart->chart()->title().contains(QStringLiteral("7f3c2a91"))) << chart->chart()->title().toStdString();

    auto* errors = window.findChild<QChartView*>(QStringLiteral("TtffHistoryErrorChartView"));
    ASSERT_TRUE(errors);
    QStringList curves;
    for (const QAbstractSeries* curve : errors->chart()->series()) curves << curve->name();
    EXPECT_EQ(curves, names);
    auto* aErrors = qobject_cast<QLineSeries*>(errors->chart()->series().value(0));
    ASSERT_TRUE(aErrors);
    EXPECT_NEAR(aErrors->points().back().x(), 30.0, 1e-6);

    // Another row chosen shows that series alone; a double-click on a row of the run brings the run back.
    table->selectRow(4);
    ASSERT_TRUE(waitFor([&] { return bars->count() == 1; })) << bars->count();
    EXPECT_FALSE(chart->chart()->title().contains(QStringLiteral("7f3c2a91")));
    emit table->itemDoubleClicked(table->item(3, 1));
    ASSERT_TRUE(waitFor([&] { return bars->count() == 3; })) << bars->count();
    EXPECT_EQ(bars->barSets().at(2)->label(), QStringLiteral("unit C"));
}

TEST_F(TtffHistoryWindow, TheDatabaseFieldKeepsThePasswordOutOfSight) {
    runSeries(QStringLiteral("A"), {4.0});
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));

    connectTo(QStringLiteral("postgresql://lab@host:99999/ttff"));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("История TTFF: неверный адрес базы")))
        << status->text().toStdString();
    EXPECT_EQ(seriesLog.target().engine, DatabaseTarget::Engine::SQLite);

    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    connectTo(QStringLiteral("postgresql://lab:Hidden-Word-7@127.0.0.1:%1/ttff").arg(port));
    const QString shown = window.findChild<QLineEdit*>(QStringLiteral("TtffDatabaseEdit"))->text();
    EXPECT_FALSE(shown.contains(QStringLiteral("Hidden-Word-7"))) << shown.toStdString();
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("TtffDatabasePasswordEdit"))->text(),
              QStringLiteral("Hidden-Word-7"));
    EXPECT_EQ(seriesLog.target().password, "Hidden-Word-7");
    ASSERT_TRUE(waitFor([&] {
        return status->text().startsWith(QStringLiteral("История TTFF: не удалось открыть базу"));
    })) << status->text().toStdString();
    EXPECT_FALSE(status->text().contains(QStringLiteral("Hidden-Word-7")));
    EXPECT_FALSE(status->text().contains(QLatin1Char('\n')));
    EXPECT_EQ(table->rowCount(), 0);

    connectTo(QString());
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));
    EXPECT_TRUE(status->text().contains(folder.path())) << status->text().toStdString();
}

// A server that takes the connection and never answers: the window's timer goes on ticking while
// the page's read and a series' store wait on it, and both report the failure once it goes.
TEST_F(TtffHistoryWindow, AServerThatNeverAnswersLeavesTheWindowResponsive) {
    Blackhole server;
    ASSERT_TRUE(server.listening());
    int ticksWhileWaiting = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!status->text().startsWith(QStringLiteral("История TTFF"))) ++ticksWhileWaiting;
    });
    ticker.start();

    connectTo(QString::fromStdString(server.url()));
    // The click did not wait for the server.
    EXPECT_FALSE(status->text().startsWith(QStringLiteral("История TTFF"))) << status->text().toStdString();
    labelEdit->setText(QStringLiteral("lab fw"));
    ASSERT_TRUE(series.run({4.0}));
    EXPECT_EQ(stored, 0);  // nor did the end of the series
    ASSERT_TRUE(waitFor([&] { return ticksWhileWaiting >= 3; }));

    server.close();
    ASSERT_TRUE(waitFor([&] { return stored == 1; }));
    ASSERT_EQ(storeErrors.size(), 1);
    // The series is not lost: it waits for the server, and the page counts it.
    EXPECT_TRUE(storeErrors[0].startsWith(QStringLiteral("История TTFF: сервер недоступен, серия ждёт отправки")))
        << storeErrors[0].toStdString();
    EXPECT_TRUE(waitFor([&] {
        return status->text().startsWith(QStringLiteral("История TTFF: не удалось открыть базу"));
    })) << status->text().toStdString();
    EXPECT_TRUE(waitFor([&] { return waiting->text() == QStringLiteral("Ждут отправки на сервер: 1"); }))
        << waiting->text().toStdString();
    EXPECT_EQ(table->rowCount(), 0);
}

// A lab server that is down when a series ends: the page counts the series waiting for it, and
// once the server is back the series lands and the count goes.
TEST_F(TtffHistoryWindow, ASeriesForAServerThatIsDownIsCountedAndLandsWhenItIsBack) {
    PostgresServer server;
    ASSERT_TRUE(server.running()) << server.problem();
    connectTo(QString::fromStdString(server.url()));
    ASSERT_TRUE(waitFor([&] { return status->text().startsWith(QStringLiteral("База: postgresql://")); }))
        << status->text().toStdString();
    ASSERT_TRUE(server.stop()) << server.problem();
    labelEdit->setText(QStringLiteral("fw down"));
    ASSERT_TRUE(series.run({4.0, 6.0}));
    ASSERT_TRUE(waitFor([&] { return stored == 1; }));
    EXPECT_TRUE(waitFor([&] { return waiting->text() == QStringLiteral("Ждут отправки на сервер: 1"); }))
        << waiting->text().toStdString();

    ASSERT_TRUE(server.start()) << server.problem();
    window.historyPage().reload();
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));
    EXPECT_EQ(row(0)[1], QStringLiteral("fw down"));
    EXPECT_TRUE(waitFor([&] { return waiting->text().isEmpty(); })) << waiting->text().toStdString();
    EXPECT_EQ(server.query(QStringLiteral("SELECT label, cycles FROM ttff_series")),
              QStringList{QStringLiteral("fw down|2")});
}

// Labels and ports other benches wrote into a shared database, and the words of a failure, are
// shown printable and as plain text, never as markup.
TEST_F(TtffHistoryWindow, TextFromTheDatabaseIsShownPrintableAndPlain) {
    {
        TtffHistory shared(DatabaseTarget::SQLiteFile(folder.filePath(QStringLiteral("ttff.sqlite")).toStdString()));
        TtffSeriesRecord crafted =
            TtffSeriesRecord::Of(series.campaign, 0, "fw\x1b[2J\x07\nID 9999", "COM\x1b]0;x\x07", clock.localNow());
        const auto error = shared.store(crafted);
        ASSERT_FALSE(error) << error->line();
    }
    window.historyPage().reload();
    // The page's first read, asked for before the series was stored, may show the row before the
    // labels of this reload have come: wait for both.
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1 && labels->count() == 2; }));
    EXPECT_EQ(row(0)[1], QStringLiteral("fw?[2J??ID 9999"));
    EXPECT_EQ(row(0)[2], QStringLiteral("COM?]0;x?"));
    ASSERT_EQ(labels->count(), 2);
    EXPECT_EQ(labels->itemText(1), QStringLiteral("fw?[2J??ID 9999"));
    // The filter still finds the series under its label as stored.
    labels->setCurrentIndex(1);
    settle();
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));

    connectTo(QStringLiteral("postgresql://lab@127.0.0.1/ttff?<b>bold</b>=1"));
    EXPECT_TRUE(status->text().contains(QStringLiteral("<b>bold</b>"))) << status->text().toStdString();
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(waiting->textFormat(), Qt::PlainText);
}

// The whole bench, closed and opened again on the same settings store.
class TtffHistoryKept : public ::testing::Test {
protected:
    // Opens the bench with the TTFF window shown, its history in the bench's folder.
    MainWindow& open() {
        bench.open(WindowBench::onlyPorts({}), bench.benchFolders());
        bench.form().showTtffCampaign();
        return bench.form();
    }
    QLineEdit* edit(const char* name) { return bench.child<QLineEdit>(name); }
    QString stored(const char* value) {
        QSettings raw(bench.ini, QSettings::IniFormat);
        return raw.value(QStringLiteral("SOFTWARE/Assisted/TTFF/") + QLatin1String(value)).toString();
    }
    void connectTo(const QString& url, const QString& password) {
        edit("TtffDatabaseEdit")->setText(url);
        edit("TtffDatabasePasswordEdit")->setText(password);
        bench.child<QPushButton>("TtffDatabaseButton")->click();
    }

    WindowBench bench;
};

TEST_F(TtffHistoryKept, TheLabelAndTheDatabaseComeBackAndThePasswordIsNeverInTheClear) {
    open();
    QLineEdit* label = edit("TtffLabelEdit");
    label->setText(QStringLiteral("receiver B, fw 3.0"));
    QTest::keyClick(label, Qt::Key_Return);  // the operator leaves the field
    connectTo(QStringLiteral("postgresql://lab:Hidden-Word-7@127.0.0.1:1/ttff"), QString());
    bench.close();

    QFile file(bench.ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Hidden-Word-7"));
    EXPECT_EQ(stored("Label"), QStringLiteral("receiver B, fw 3.0"));
    EXPECT_EQ(stored("Database"), QStringLiteral("postgresql://lab@127.0.0.1:1/ttff"));
    EXPECT_TRUE(stored("DatabasePassword").startsWith(QLatin1String(PasswordProtector::kPrefix)));

    MainWindow& again = open();
    EXPECT_TRUE(bench.prompt.messages.empty());
    EXPECT_EQ(again.ttffSeriesLog().label(), "receiver B, fw 3.0");
    const DatabaseTarget& target = again.ttffSeriesLog().target();
    EXPECT_EQ(target.engine, DatabaseTarget::Engine::PostgreSQL);
    EXPECT_EQ(target.user, "lab");
    EXPECT_EQ(target.host, "127.0.0.1");
    EXPECT_EQ(target.port, 1);
    EXPECT_EQ(target.database, "ttff");
    EXPECT_EQ(target.password, "Hidden-Word-7");
    EXPECT_EQ(edit("TtffLabelEdit")->text(), QStringLiteral("receiver B, fw 3.0"));
    EXPECT_EQ(edit("TtffDatabaseEdit")->text(), QStringLiteral("postgresql://lab@127.0.0.1:1/ttff"));
    EXPECT_EQ(edit("TtffDatabasePasswordEdit")->text(), QStringLiteral("Hidden-Word-7"));

    // Back to the SQLite file: that, too, is kept.
    connectTo(QString(), QString());
    bench.close();
    EXPECT_EQ(stored("Database"), QString());
    open();
    EXPECT_EQ(bench.form().ttffSeriesLog().target().engine, DatabaseTarget::Engine::SQLite);
    EXPECT_EQ(edit("TtffDatabaseEdit")->text(), QString());
}

TEST_F(TtffHistoryKept, TheLabelASeriesStartsWithIsKept) {
    // A series needs a receiver whose port is open: a pseudo-terminal that stays silent.
    PtyPair receiver;
    ASSERT_TRUE(receiver.ok());
    bench.open(WindowBench::onlyPorts({receiver.path()}), bench.benchFolders());
    bench.form().showTtffCampaign();
    ASSERT_TRUE(bench.openReceiverPort());
    MainWindow& form = bench.form();
    edit("TtffLabelEdit")->setText(QStringLiteral("receiver C"));  // typed, the field not left
    EXPECT_EQ(stored("Label"), QString());
    TtffCampaignSettings settings;
    settings.cycles = 1;
    settings.assisted = false;
    ASSERT_TRUE(form.ttffCampaign().Start(settings));
    EXPECT_EQ(stored("Label"), QStringLiteral("receiver C"));
    bench.close();
    EXPECT_EQ(open().ttffSeriesLog().label(), "receiver C");
}

// A stored connection that no longer parses (a file edited by hand): logged without its password,
// the SQLite file is used, and the label stored with it still comes back.
TEST_F(TtffHistoryKept, AStoredConnectionThatDoesNotParseIsLoggedAndNotUsed) {
    ASSERT_TRUE(bench.store.writeTtffLabel("receiver D"));
    ASSERT_TRUE(bench.store.writeTtffDatabase("postgresql://lab:Hidden-Word-7@127.0.0.1:99999/ttff", "Apart-8"));
    MainWindow& form = open();
    EXPECT_TRUE(bench.prompt.messages.empty());
    EXPECT_TRUE(
        bench.logShows("История TTFF: неверный адрес базы: неверный порт; сохраненное подключение не используется"))
        << bench.controls().text("Log");
    EXPECT_FALSE(bench.logShows("Hidden-Word-7"));
    EXPECT_FALSE(bench.logShows("Apart-8"));
    EXPECT_EQ(form.ttffSeriesLog().target().engine, DatabaseTarget::Engine::SQLite);
    EXPECT_EQ(form.ttffSeriesLog().label(), "receiver D");
    EXPECT_EQ(edit("TtffDatabaseEdit")->text(), QString());
}

}  // namespace

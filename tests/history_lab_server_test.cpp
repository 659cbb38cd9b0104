// The history over a lab's PostgreSQL server that goes away: a backend dropped between two
// stores (pg_terminate_backend), a server stopped and started again, a bench that ends while its
// stores wait on a server that never answers. Every series lands once and in order, with its
// run, or waits in the local spool, counted, until its server is back.
#include "history/Blackhole.h"
#include "history/PostgresServer.h"
#include "history/SeriesRun.h"
#include "history/TtffHistory.h"
#include "history/TtffHistoryWorker.h"
#include "history/TtffSpool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <variant>
#include <vector>

namespace {

DatabaseTarget labTarget(const std::string& url) {
    auto parsed = DatabaseTarget::FromUrl(url);
    EXPECT_TRUE(std::holds_alternative<DatabaseTarget>(parsed)) << url;
    return std::holds_alternative<DatabaseTarget>(parsed) ? std::get<DatabaseTarget>(parsed) : DatabaseTarget{};
}

// A finished series under `label` that ended `minute` minutes after 09:00, so that the order
// of series is the order of their minutes.
TtffSeriesRecord seriesAt(const std::string& label, int minute) {
    ManualClock clock;
    clock.setLocal({2026, 3, 1, 9, minute, 0});
    SeriesRun series(clock);
    EXPECT_TRUE(series.run({4.0, std::nullopt}));
    return TtffSeriesRecord::Of(series.campaign, 0, label, "/dev/ttyS1", clock.localNow());
}

class LabServerDrop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << server.problem(); }

    std::string spoolFile() const { return folder.filePath(QStringLiteral("ttff-history.sqlite")).toStdString(); }

    // The labels on the server in the order the series ended, with how often each id is there.
    QStringList landed() const {
        return server.query(
            QStringLiteral("SELECT label, COUNT(*) OVER (PARTITION BY id) FROM ttff_series"
                           " ORDER BY ended"));
    }

    // Drops the server's side of every connection named `application`, and waits until it is gone.
    void dropBackends(const QString& application) {
        const QString named = QStringLiteral("FROM pg_stat_activity WHERE application_name = '%1'").arg(application);
        ASSERT_EQ(server.query(QStringLiteral("SELECT pg_terminate_backend(pid) ") + named),
                  QStringList{QStringLiteral("t")});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return server.query(QStringLiteral("SELECT COUNT(*) ") + named) == QStringList{"0"}; }, 60000));
    }

    QTemporaryDir folder;
    PostgresServer server;
};

TEST_F(LabServerDrop, ADroppedBackendIsReopenedAndBothSeriesLandOnceInOrder) {
    std::vector<std::string> notices;
    TtffHistory history(labTarget(server.url() + "?application_name=bench-drop"), spoolFile(),
                        [&](const std::string& line) { notices.push_back(line); });
    TtffSeriesRecord first = seriesAt("first", 1);
    ASSERT_FALSE(history.store(first));
    dropBackends(QStringLiteral("bench-drop"));
    TtffSeriesRecord second = seriesAt("second", 2);
    const auto error = history.store(second);
    ASSERT_FALSE(error) << error->line();
    EXPECT_EQ(landed(), (QStringList{"first|1", "second|1"}));

    // A read after the next drop is answered on a new connection too.
    dropBackends(QStringLiteral("bench-drop"));
    const auto listed = history.list();
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    ASSERT_EQ(listed.value.size(), 2u);
    EXPECT_EQ(listed.value[0].id, second.id);
    EXPECT_EQ(history.waiting().value, 0);
    // Three connections, none of them encrypted (the test's server has no TLS): one line each.
    EXPECT_EQ(notices.size(), 3u);
}

TEST_F(LabServerDrop, SeriesForAStoppedServerWaitInTheSpoolAndLandInOrderWhenItIsBack) {
    const DatabaseTarget target = labTarget(server.url() + "?connect_timeout=2");
    {
        TtffHistory history(target, spoolFile());
        TtffSeriesRecord a = seriesAt("A", 1);
        ASSERT_FALSE(history.store(a));
        ASSERT_TRUE(server.stop()) << server.problem();
        TtffSeriesRecord b = seriesAt("B", 2);
        b.runId = "run-of-B";
        const auto error = history.store(b);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, HistoryError::Kind::Spooled) << error->line();
        EXPECT_EQ(history.waiting().value, 1);
        EXPECT_FALSE(history.list().ok());
    }
    // The bench starts again, the server still down: the next series queues behind the first.
    TtffHistory again(target, spoolFile());
    TtffSeriesRecord c = seriesAt("C", 3);
    ASSERT_TRUE(again.store(c));
    EXPECT_EQ(again.waiting().value, 2);

    ASSERT_TRUE(server.start()) << server.problem();
    const auto listed = again.list();
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    EXPECT_EQ(listed.value.size(), 3u);
    EXPECT_EQ(again.waiting().value, 0);
    EXPECT_EQ(landed(), (QStringList{"A|1", "B|1", "C|1"}));
    // The series that waited lands with the run it was measured in.
    EXPECT_EQ(server.query(QStringLiteral("SELECT label FROM ttff_series WHERE run_id = 'run-of-B'")),
              QStringList{QStringLiteral("B")});
    const auto run = again.loadRun("run-of-B");
    ASSERT_TRUE(run.ok()) << run.error->line();
    ASSERT_EQ(run.value.size(), 1u);
    EXPECT_EQ(run.value[0].outcomes(), (std::vector<TtffOutcome>{4.0, std::nullopt}));
    // Sent again (as after a drop that hid whether they landed), they are not stored twice.
    TtffSpool spool(spoolFile());
    TtffSeriesRecord resent = c;
    ASSERT_FALSE(spool.add(resent, target.shown()));
    ASSERT_FALSE(again.sendWaiting());
    EXPECT_EQ(landed(), (QStringList{"A|1", "B|1", "C|1"}));
}

// A worker that ends while its server keeps every store waiting keeps all of them, in order, in
// the spool for the next run; the log says so.
TEST(LabServerShutdown, StoresThatCannotBeWaitedForAreAllKeptInOrder) {
    Blackhole silent;
    ASSERT_TRUE(silent.listening());
    QTemporaryDir folder;
    const std::string spoolFile = folder.filePath(QStringLiteral("ttff-history.sqlite")).toStdString();
    const DatabaseTarget target = labTarget(silent.url());
    std::vector<std::string> logged;
    {
        TtffHistoryWorker worker(
            target, spoolFile, [&](const std::string& line) { logged.push_back(line); }, std::chrono::milliseconds(1));
        for (int i = 0; i < 4; ++i)
            worker.store(seriesAt("queued " + std::to_string(i), i),
                         [](const TtffSeriesRecord&, const std::optional<HistoryError>&) {
                             ADD_FAILURE() << "an answer after the worker went";
                         });
    }
    std::vector<std::string> labels;
    {
        TtffSpool spool(spoolFile);
        const auto kept = spool.waiting(target.shown());
        ASSERT_TRUE(kept.ok()) << kept.error->line();
        for (const TtffSeriesRecord& series : kept.value) labels.push_back(series.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"queued 0", "queued 1", "queued 2", "queued 3"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("сохранены в локальной очереди"), std::string::npos) << logged[0];
    // The thread still waiting on the server ends once the server goes.
    silent.close();
    EXPECT_TRUE(QTest::qWaitFor([] { return QSqlDatabase::connectionNames().isEmpty(); }, 60000));
}

}  // namespace

// The store driven from its own thread: requests are done in the order they were made, a switch
// of database included, and each answer comes back on the thread that asked; a worker whose
// queued store cannot finish in time at its end says so in its log and leaves the thread to it. A
// run's series are read back together, after the stores asked for before them.
#include "history/Blackhole.h"
#include "history/SeriesRun.h"
#include "history/TtffHistoryWorker.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

TtffSeriesRecord finishedSeries(const std::vector<TtffOutcome>& outcomes, const std::string& label) {
    ManualClock clock;
    clock.setLocal({2026, 4, 2, 10, 0, 0});
    SeriesRun series(clock);
    EXPECT_TRUE(series.run(outcomes));
    return TtffSeriesRecord::Of(series.campaign, 0, label, "/dev/ttyS1", clock.localNow());
}

bool anyHistoryConnection() {
    for (const QString& name : QSqlDatabase::connectionNames())
        if (name.startsWith(QStringLiteral("ttff-history-"))) return true;
    return false;
}

TEST(HistoryWorker, RequestsAreDoneInTheOrderMade) {
    QTemporaryDir folder;
    const std::string first = folder.filePath(QStringLiteral("first.sqlite")).toStdString();
    const std::string second = folder.filePath(QStringLiteral("second.sqlite")).toStdString();
    std::vector<std::string> answers;
    std::vector<std::string> listed;
    {
        TtffHistoryWorker worker(DatabaseTarget::SQLiteFile(first));
        const auto stored = [&](const TtffSeriesRecord& record, const std::optional<HistoryError>& error) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            answers.push_back(error ? error->line() : "stored " + record.label);
        };
        worker.store(finishedSeries({3.0}, "A"), stored);
        worker.setTarget(DatabaseTarget::SQLiteFile(second));
        EXPECT_EQ(worker.target().file, second);  // known at once, before the thread gets to it
        worker.store(finishedSeries({4.0, 5.0}, "B"), stored);
        worker.list(std::nullopt, [&](const HistoryResult<std::vector<TtffSeriesRecord>>& result) {
            answers.push_back(result.ok() ? "listed" : result.error->line());
            for (const auto& record : result.value) listed.push_back(record.label);
        });
        worker.store(finishedSeries({6.0}, "C"), stored);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 4; }, 60000));
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"stored A", "stored B", "listed", "stored C"}));
    EXPECT_EQ(listed, std::vector<std::string>{"B"});  // the second file, before C was stored

    TtffHistory one(DatabaseTarget::SQLiteFile(first));
    TtffHistory other(DatabaseTarget::SQLiteFile(second));
    ASSERT_EQ(one.list().value.size(), 1u);
    EXPECT_EQ(one.list().value[0].label, "A");
    ASSERT_EQ(other.labels().value, (std::vector<std::string>{"B", "C"}));
}

TEST(HistoryWorker, ARunIsLoadedAfterItsStoresAndAnsweredOnTheAskingThread) {
    QTemporaryDir folder;
    TtffHistoryWorker worker(DatabaseTarget::SQLiteFile(folder.filePath(QStringLiteral("h.sqlite")).toStdString()));
    const auto ignore = [](const TtffSeriesRecord&, const std::optional<HistoryError>&) {};
    // Three receivers of one run, each with its own outcomes, and one series of another run.
    const std::vector<std::pair<std::string, std::vector<TtffOutcome>>> receivers{
        {"rx 2", {6.0}}, {"rx 1", {3.0, std::nullopt}}, {"rx 3", {8.0, 9.0, 10.0}}};
    for (const auto& [label, outcomes] : receivers) {
        TtffSeriesRecord record = finishedSeries(outcomes, label);
        record.runId = "bench-run";
        worker.store(std::move(record), ignore);
    }
    TtffSeriesRecord stranger = finishedSeries({1.0}, "rx 1");
    stranger.runId = "another-run";
    worker.store(std::move(stranger), ignore);
    std::optional<HistoryResult<std::vector<TtffSeriesRecord>>> answer;
    // Asked for at once: the stores queued before it are done first.
    worker.loadRun("bench-run", [&](const HistoryResult<std::vector<TtffSeriesRecord>>& result) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        answer = result;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    ASSERT_TRUE(answer->ok()) << answer->error->line();
    ASSERT_EQ(answer->value.size(), receivers.size());
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        EXPECT_EQ(answer->value[i].label, receivers[i].first);
        EXPECT_EQ(answer->value[i].outcomes(), receivers[i].second);
        EXPECT_EQ(answer->value[i].runId, "bench-run");
    }

    answer.reset();
    worker.loadRun("no-such-run", [&](const HistoryResult<std::vector<TtffSeriesRecord>>& result) { answer = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    ASSERT_FALSE(answer->ok());
    EXPECT_EQ(answer->error->kind, HistoryError::Kind::CannotRead);
}

TEST(HistoryWorker, AShutdownWaitThatRunsOutIsLogged) {
    Blackhole server;
    ASSERT_TRUE(server.listening());
    auto parsed = DatabaseTarget::FromUrl(server.url());
    ASSERT_TRUE(std::holds_alternative<DatabaseTarget>(parsed));
    std::vector<std::string> logged;
    {
        TtffHistoryWorker worker(
            std::get<DatabaseTarget>(parsed), {}, [&](const std::string& line) { logged.push_back(line); },
            std::chrono::milliseconds(1));
        worker.store(finishedSeries({3.0}, "late"), [](const TtffSeriesRecord&, const std::optional<HistoryError>&) {
            ADD_FAILURE() << "an answer after the worker went";
        });
        // The store is under way: its connection exists and waits on the server.
        ASSERT_TRUE(QTest::qWaitFor(anyHistoryConnection, 60000));
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("История TTFF: запись в " + server.url() + " не закончилась", 0), 0u) << logged[0];
    // Once the server goes, the store fails and the thread ends on its own, closing its connection.
    server.close();
    EXPECT_TRUE(QTest::qWaitFor([] { return !anyHistoryConnection(); }, 60000));
}

}  // namespace

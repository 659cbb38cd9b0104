// The store of TTFF series in a real PostgreSQL server that the test starts itself: two benches
// writing at the same time, schema made by both at once, lose nothing; the schema is the one
// SQLite gets; a database that does not exist on the server is a typed error.
#include "history/PostgresServer.h"
#include "history/SeriesRun.h"
#include "history/TtffHistory.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <latch>
#include <string>
#include <thread>
#include <variant>

namespace {

DatabaseTarget targetOf(const std::string& url) {
    auto parsed = DatabaseTarget::FromUrl(url);
    EXPECT_TRUE(std::holds_alternative<DatabaseTarget>(parsed)) << url;
    return std::holds_alternative<DatabaseTarget>(parsed) ? std::get<DatabaseTarget>(parsed) : DatabaseTarget{};
}

// A finished series of `outcomes` under `label`.
TtffSeriesRecord finished(const std::vector<TtffOutcome>& outcomes, const std::string& label) {
    ManualClock clock;
    clock.setLocal({2026, 3, 1, 9, 30, 0});
    SeriesRun series(clock);
    EXPECT_TRUE(series.run(outcomes));
    return TtffSeriesRecord::Of(series.campaign, 0, label, "/dev/ttyS0", clock.localNow());
}

class PostgresHistory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << server.problem(); }
    PostgresServer server;
};

TEST_F(PostgresHistory, TwoBenchesWritingAtOnceLoseNothing) {
    constexpr int kEach = 20;
    const std::vector<TtffOutcome> outcomes{7.0, std::nullopt, 9.5};
    std::latch together(2);
    std::string failures[2];
    // Each bench on its own connection and thread; both make the schema at the same moment.
    const auto bench = [&](int which) {
        TtffHistory history(targetOf(server.url()));
        together.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
            TtffSeriesRecord record = finished(outcomes, "bench-" + std::to_string(which));
            if (const auto error = history.store(record)) failures[which] += error->line() + "\n";
        }
    };
    std::thread first(bench, 0);
    std::thread second(bench, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");

    EXPECT_EQ(server.query(QStringLiteral("SELECT version FROM ttff_schema")),
              QStringList{QString::number(TtffHistory::kSchemaVersion)});
    EXPECT_EQ(server.query(QStringLiteral("SELECT label, COUNT(*) FROM ttff_series GROUP BY label ORDER BY label")),
              (QStringList{QStringLiteral("bench-0|20"), QStringLiteral("bench-1|20")}));
    EXPECT_EQ(
        server.query(QStringLiteral("SELECT outcome, COUNT(*) FROM ttff_cycle GROUP BY outcome ORDER BY outcome")),
        (QStringList{QStringLiteral("fix|80"), QStringLiteral("timeout|40")}));
    // Every series whole: three cycles each, none without its series.
    EXPECT_EQ(server.query(QStringLiteral("SELECT COUNT(*) FROM (SELECT series_id FROM ttff_cycle GROUP BY series_id"
                                          " HAVING COUNT(*) = 3) AS whole")),
              QStringList{QStringLiteral("40")});
    // Median of 7 and 9.5 s; two fixes of three cycles.
    EXPECT_EQ(server.query(QStringLiteral("SELECT DISTINCT median_s, fixes, timeouts, verdict FROM ttff_series")),
              QStringList{QStringLiteral("8.25|2|1|fail")});

    TtffHistory reader(targetOf(server.url()));
    const auto listed = reader.list(std::string("bench-1"));
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    ASSERT_EQ(listed.value.size(), 20u);
    const auto loaded = reader.load(listed.value.front().id);
    ASSERT_TRUE(loaded.ok()) << loaded.error->line();
    EXPECT_EQ(loaded.value.outcomes(), outcomes);
    EXPECT_EQ(loaded.value.port, "/dev/ttyS0");
}

// Both engines get the same tables with the same columns in the same order.
TEST_F(PostgresHistory, TheSchemaIsTheSameAsSQLites) {
    TtffSeriesRecord record = finished({5.0}, "A");
    TtffHistory postgres(targetOf(server.url()));
    ASSERT_FALSE(postgres.store(record));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("ttff.sqlite"));
    TtffHistory sqlite(DatabaseTarget::SQLiteFile(file.toStdString()));
    ASSERT_FALSE(sqlite.store(record));

    for (const char* table : {"ttff_schema", "ttff_series", "ttff_cycle"}) {
        SCOPED_TRACE(table);
        QProcess process;
        process.start(
            QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
            {QStringLiteral("-batch"), QStringLiteral("-noheader"), file,
             QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(QLatin1String(table))});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QStringList inSqlite =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList inPostgres = server.query(QStringLiteral("SELECT column_name FROM information_schema.columns"
                                                                   " WHERE table_name = '%1' ORDER BY ordinal_position")
                                                        .arg(QLatin1String(table)));
        EXPECT_FALSE(inSqlite.isEmpty());
        EXPECT_EQ(inSqlite, inPostgres);
    }
}

TEST_F(PostgresHistory, ADatabaseThatDoesNotExistIsACannotOpenError) {
    TtffHistory history(targetOf(server.url("no_such_database")));
    const auto error = history.open();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HistoryError::Kind::CannotOpen);
    EXPECT_NE(error->line().find("no_such_database"), std::string::npos) << error->line();
}

}  // namespace

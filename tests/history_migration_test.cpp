// The history's step from the first schema, which kept no errors, to the one that keeps each fix's
// errors, on both engines: a database the first release wrote (made here with its own statements
// through the sqlite3 command and psql) is migrated when opened, its stored series reads back as
// it was with no errors and no coarse fixes, and a new series keeps its errors, position, gate,
// reference and error statistics.
#include "history/PostgresServer.h"
#include "history/TtffHistory.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace {

// The first release's schema and one series it stored: a fix after 4 s and a timeout.
const char* const kFirstRelease =
    "CREATE TABLE ttff_schema (version INTEGER NOT NULL);"
    "INSERT INTO ttff_schema (version) VALUES (1);"
    "CREATE TABLE ttff_series ("
    " id TEXT PRIMARY KEY, label TEXT NOT NULL, port TEXT NOT NULL, started TEXT NOT NULL, ended TEXT NOT NULL,"
    " planned_cycles INTEGER NOT NULL, pause_s INTEGER NOT NULL, wait_limit_s INTEGER NOT NULL,"
    " assisted INTEGER NOT NULL, criterion_percentile DOUBLE PRECISION NOT NULL,"
    " criterion_limit_s DOUBLE PRECISION NOT NULL, cycles INTEGER NOT NULL, fixes INTEGER NOT NULL,"
    " timeouts INTEGER NOT NULL, mean_s DOUBLE PRECISION, median_s DOUBLE PRECISION, stdev_s DOUBLE PRECISION,"
    " p68_s DOUBLE PRECISION, p95_s DOUBLE PRECISION, min_s DOUBLE PRECISION, max_s DOUBLE PRECISION,"
    " verdict TEXT NOT NULL, reached_s DOUBLE PRECISION);"
    "CREATE TABLE ttff_cycle ("
    " series_id TEXT NOT NULL REFERENCES ttff_series (id), number INTEGER NOT NULL, started TEXT NOT NULL,"
    " assisted INTEGER NOT NULL, outcome TEXT NOT NULL, ttff_s DOUBLE PRECISION, PRIMARY KEY (series_id, number));"
    "CREATE INDEX ttff_series_label ON ttff_series (label);"
    "INSERT INTO ttff_series VALUES ('old-1', 'fw 1.0', '/dev/ttyS0', '2026-03-01 09:30:00.000',"
    " '2026-03-01 09:31:04.000', 2, 0, 60, 1, 95, 20, 2, 1, 1, 4, 4, NULL, 4, 4, 4, 4, 'fail', NULL);"
    "INSERT INTO ttff_cycle VALUES ('old-1', 1, '2026-03-01 09:30:00.000', 1, 'fix', 4);"
    "INSERT INTO ttff_cycle VALUES ('old-1', 2, '2026-03-01 09:30:04.000', 1, 'timeout', NULL);";

// A database of one engine, with a way to run SQL on it outside the bench.
class Database {
public:
    virtual ~Database() = default;
    virtual DatabaseTarget target() const = 0;
    virtual QStringList query(const QString& sql) const = 0;
};

class SqliteDatabase final : public Database {
public:
    DatabaseTarget target() const override { return DatabaseTarget::SQLiteFile(file_.toStdString()); }
    QStringList query(const QString& sql) const override {
        QProcess process;
        process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                      {QStringLiteral("-batch"), QStringLiteral("-noheader"), QStringLiteral("-separator"),
                       QStringLiteral("|"), file_, sql});
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(process.readAllStandardError())};
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir folder_;
    QString file_ = folder_.filePath(QStringLiteral("ttff.sqlite"));
};

class PostgresDatabase final : public Database {
public:
    bool running() const { return server_.running(); }
    std::string problem() const { return server_.problem(); }
    DatabaseTarget target() const override {
        auto parsed = DatabaseTarget::FromUrl(server_.url());
        return std::holds_alternative<DatabaseTarget>(parsed) ? std::get<DatabaseTarget>(parsed) : DatabaseTarget{};
    }
    QStringList query(const QString& sql) const override { return server_.query(sql); }

private:
    PostgresServer server_;
};

class HistoryMigration : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "SQLite") {
            database = std::make_unique<SqliteDatabase>();
        } else {
            auto postgres = std::make_unique<PostgresDatabase>();
            ASSERT_TRUE(postgres->running()) << postgres->problem();
            database = std::move(postgres);
        }
    }

    std::unique_ptr<Database> database;
};

// A series of two cycles with errors: a fix 4.5 s after two coarse ones, 12.25 m east and 3 m up
// of a surveyed reference, and a fix without a position.
TtffSeriesRecord seriesWithErrors() {
    TtffSeriesRecord r;
    r.label = "fw 2.0";
    r.port = "/dev/ttyUSB1";
    r.start = 46082.5;
    r.end = 46082.6;
    r.settings.cycles = 2;
    r.settings.accuracyMetres = 50.0;
    r.settings.criterion = {95.0, 20.0, 50.0};
    r.reference = TtffReferenceSource::Surveyed;
    TtffSeriesCycle fixed{1, 46082.5, true, 4.5};
    fixed.coarseFixes = 2;
    fixed.horizontalError = 12.25;
    fixed.verticalError = 3.0;
    fixed.receiverRms = 6.5;
    fixed.latitudeDeg = 55.7512;
    fixed.longitudeDeg = 37.6184;
    fixed.heightM = 153.0;
    TtffSeriesCycle unplaced{2, 46082.55, true, 7.0};
    r.cycles = {fixed, unplaced};
    r.statistics = TtffStatistics::Of(r.outcomes(), r.errors());
    r.verdict = TtffStatistics::Judge(r.outcomes(), r.settings.criterion, r.errors());
    return r;
}

TEST_P(HistoryMigration, AFirstReleaseDatabaseIsMigratedAndKeepsItsSeries) {
    ASSERT_EQ(database->query(QString::fromLatin1(kFirstRelease)).filter(QStringLiteral("failed")), QStringList{});
    TtffHistory history(database->target());
    const auto listed = history.list(std::nullopt);
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    EXPECT_EQ(database->query(QStringLiteral("SELECT version FROM ttff_schema")), QStringList{QStringLiteral("2")});

    ASSERT_EQ(listed.value.size(), 1u);
    const TtffSeriesRecord& old = listed.value[0];
    EXPECT_EQ(old.label, "fw 1.0");
    EXPECT_EQ(old.statistics.median, 4.0);
    EXPECT_FALSE(old.statistics.errorMedian);
    EXPECT_FALSE(old.settings.accuracyMetres);
    EXPECT_FALSE(old.settings.criterion.limitMetres);
    EXPECT_EQ(old.reference, TtffReferenceSource::None);
    const auto loaded = history.load("old-1");
    ASSERT_TRUE(loaded.ok()) << loaded.error->line();
    ASSERT_EQ(loaded.value.cycles.size(), 2u);
    for (const TtffSeriesCycle& cycle : loaded.value.cycles) {
        EXPECT_EQ(cycle.coarseFixes, 0);
        EXPECT_FALSE(cycle.horizontalError);
        EXPECT_FALSE(cycle.latitudeDeg);
    }
    EXPECT_EQ(loaded.value.cycles[0].ttff, 4.0);
    EXPECT_FALSE(loaded.value.cycles[1].ttff);

    // The migrated database takes a series with errors and gives it back whole.
    TtffSeriesRecord fresh = seriesWithErrors();
    ASSERT_FALSE(history.store(fresh));
    const auto back = history.load(fresh.id);
    ASSERT_TRUE(back.ok()) << back.error->line();
    const TtffSeriesRecord& r = back.value;
    EXPECT_EQ(r.settings.accuracyMetres, 50.0);
    EXPECT_EQ(r.settings.criterion.limitMetres, 50.0);
    EXPECT_EQ(r.reference, TtffReferenceSource::Surveyed);
    EXPECT_EQ(r.statistics.errorMedian, 12.25);
    EXPECT_EQ(r.statistics.errorMaximum, 12.25);
    ASSERT_EQ(r.cycles.size(), 2u);
    EXPECT_EQ(r.cycles[0].coarseFixes, 2);
    EXPECT_EQ(r.cycles[0].horizontalError, 12.25);
    EXPECT_EQ(r.cycles[0].verticalError, 3.0);
    EXPECT_EQ(r.cycles[0].receiverRms, 6.5);
    EXPECT_EQ(r.cycles[0].latitudeDeg, 55.7512);
    EXPECT_EQ(r.cycles[0].longitudeDeg, 37.6184);
    EXPECT_EQ(r.cycles[0].heightM, 153.0);
    EXPECT_FALSE(r.cycles[1].horizontalError);
    EXPECT_EQ(r.cycles[1].ttff, 7.0);

    // A second bench opening the migrated database finds nothing to do and the same series.
    TtffHistory again(database->target());
    const auto relisted = again.list(std::nullopt);
    ASSERT_TRUE(relisted.ok()) << relisted.error->line();
    EXPECT_EQ(relisted.value.size(), 2u);
    EXPECT_EQ(database->query(QStringLiteral("SELECT COUNT(*) FROM ttff_schema")), QStringList{QStringLiteral("1")});
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryMigration, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

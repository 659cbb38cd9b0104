// The history's steps from earlier schemas, on both engines: a database the first release wrote,
// which kept no errors, and one the second release wrote, which kept no runs (each made here with
// that release's own statements through the sqlite3 command and psql), is migrated when opened;
// its stored series read back as they were, with no errors and no coarse fixes when the first
// release stored them, and with no run; a new series keeps its errors, position, gate, reference
// and error statistics, and new series of one run are read back together.
#include "history/EngineDatabase.h"
#include "history/TtffHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The second release's step, which kept the fixes' errors, and one series it stored with them:
// a fix after 6 s, 8 m from its reference.
const char* const kSecondRelease =
    "ALTER TABLE ttff_series ADD COLUMN accuracy_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_series ADD COLUMN criterion_limit_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_series ADD COLUMN reference_source TEXT NOT NULL DEFAULT 'none';"
    "ALTER TABLE ttff_series ADD COLUMN h_err_median_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_series ADD COLUMN h_err_p68_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_series ADD COLUMN h_err_p95_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_series ADD COLUMN h_err_max_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_cycle ADD COLUMN coarse_fixes INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE ttff_cycle ADD COLUMN horizontal_error_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_cycle ADD COLUMN vertical_error_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_cycle ADD COLUMN receiver_rms_m DOUBLE PRECISION;"
    "ALTER TABLE ttff_cycle ADD COLUMN latitude_deg DOUBLE PRECISION;"
    "ALTER TABLE ttff_cycle ADD COLUMN longitude_deg DOUBLE PRECISION;"
    "ALTER TABLE ttff_cycle ADD COLUMN height_m DOUBLE PRECISION;"
    "UPDATE ttff_schema SET version = 2;"
    "INSERT INTO ttff_series VALUES ('two-1', 'fw 1.5', '/dev/ttyS1', '2026-03-02 10:00:00.000',"
    " '2026-03-02 10:00:06.000', 1, 0, 60, 1, 95, 20, 1, 1, 0, 6, 6, NULL, 6, 6, 6, 6, 'pass', 6,"
    " 50, NULL, 'surveyed', 8, 8, 8, 8);"
    "INSERT INTO ttff_cycle VALUES ('two-1', 1, '2026-03-02 10:00:00.000', 1, 'fix', 6, 1, 8, -2, 4, 55.75,"
    " 37.61, 150);";

class HistoryMigration : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_EQ(database->problem(), ""); }

    // The schema's version as the database holds it.
    QStringList version() const { return database->query(QStringLiteral("SELECT version FROM ttff_schema")); }

    std::unique_ptr<EngineDatabase> database = EngineDatabase::Of(GetParam());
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
    EXPECT_EQ(version(), QStringList{QString::number(TtffHistory::kSchemaVersion)});

    ASSERT_EQ(listed.value.size(), 1u);
    const TtffSeriesRecord& old = listed.value[0];
    EXPECT_EQ(old.label, "fw 1.0");
    EXPECT_EQ(old.runId, "");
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

TEST_P(HistoryMigration, ASecondReleaseDatabaseGainsRunsAndKeepsItsSeries) {
    ASSERT_EQ(database->query(QString::fromLatin1(kFirstRelease) + QString::fromLatin1(kSecondRelease))
                  .filter(QStringLiteral("failed")),
              QStringList{});
    ASSERT_EQ(version(), QStringList{QStringLiteral("2")});
    TtffHistory history(database->target());
    const auto old = history.load("two-1");
    ASSERT_TRUE(old.ok()) << old.error->line();
    EXPECT_EQ(version(), QStringList{QString::number(TtffHistory::kSchemaVersion)});
    EXPECT_EQ(old.value.runId, "");
    EXPECT_EQ(old.value.label, "fw 1.5");
    EXPECT_EQ(old.value.settings.accuracyMetres, 50.0);
    EXPECT_EQ(old.value.reference, TtffReferenceSource::Surveyed);
    EXPECT_EQ(old.value.statistics.errorMedian, 8.0);
    ASSERT_EQ(old.value.cycles.size(), 1u);
    EXPECT_EQ(old.value.cycles[0].ttff, 6.0);
    EXPECT_EQ(old.value.cycles[0].coarseFixes, 1);
    EXPECT_EQ(old.value.cycles[0].verticalError, -2.0);
    EXPECT_EQ(old.value.cycles[0].heightM, 150.0);

    // Two receivers of one run, stored on the migrated database, come back as that run; the
    // series stored before runs belong to none.
    TtffSeriesRecord first = seriesWithErrors();
    first.runId = "run-7";
    first.label = "unit 1";
    TtffSeriesRecord second = seriesWithErrors();
    second.runId = "run-7";
    second.label = "unit 2";
    ASSERT_FALSE(history.store(first));
    ASSERT_FALSE(history.store(second));
    const auto run = history.loadRun("run-7");
    ASSERT_TRUE(run.ok()) << run.error->line();
    ASSERT_EQ(run.value.size(), 2u);
    EXPECT_EQ(run.value[0].label, "unit 1");
    EXPECT_EQ(run.value[1].label, "unit 2");
    EXPECT_EQ(run.value[1].cycles.size(), 2u);
    const auto listed = history.list();
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    std::vector<std::string> runs;
    for (const TtffSeriesRecord& series : listed.value) runs.push_back(series.label + ":" + series.runId);
    // The latest first: the second release's series, the run (begun at noon on 2026-03-01, its
    // receivers in the order stored), the first release's.
    EXPECT_EQ(runs, (std::vector<std::string>{"fw 1.5:", "unit 1:run-7", "unit 2:run-7", "fw 1.0:"}));
    EXPECT_EQ(database->query(QStringLiteral("SELECT COUNT(*) FROM ttff_series WHERE run_id IS NULL")),
              QStringList{QStringLiteral("2")});
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryMigration, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

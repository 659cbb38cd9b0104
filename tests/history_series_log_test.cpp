// The series log: every series that ends with at least one ended cycle is stored once, under the
// label and port of that moment, a stopped one included; where it cannot be stored, its
// listeners hear why. The store works on a thread of its own: a series queued while a read
// waits on the database is stored after it, and the log's end stores what is still queued.
#include "history/SeriesRun.h"
#include "history/TtffSeriesLog.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

struct Heard {
    std::vector<TtffSeriesRecord> stored;
    std::vector<HistoryError> errors;
};

class SeriesLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setLocal({2026, 5, 4, 8, 0, 0});
        log.onStored([this](const TtffSeriesRecord& record, const std::optional<HistoryError>& error) {
            if (error)
                heard.errors.push_back(*error);
            else
                heard.stored.push_back(record);
        });
    }

    // Waits until this many series were stored or could not be.
    bool heardOf(std::size_t count) {
        return QTest::qWaitFor([&] { return heard.stored.size() + heard.errors.size() >= count; }, 60000);
    }

    // The rows of a query over the store's file as the sqlite3 tool prints them, one a line.
    std::string sqlite3(const QString& query) const {
        QProcess tool;
        tool.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                   {QStringLiteral("-batch"), QStringLiteral("-noheader"), file(), query});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
            return "sqlite3 failed: " + tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput().trimmed().toStdString();
    }

    QString file() const { return folder.filePath(QStringLiteral("ttff.sqlite")); }

    ManualClock clock;
    SeriesRun series{clock};
    QTemporaryDir folder;
    std::string port = "/dev/ttyUSB1";
    TtffSeriesLog log{series.campaign, clock, [this] { return port; }, file().toStdString()};
    Heard heard;
};

TEST_F(SeriesLogTest, EveryEndedSeriesIsStoredOnceUnderItsLabelAndPort) {
    log.setLabel("fw A");
    ASSERT_TRUE(series.run({3.0, 4.0}));
    port = "/dev/ttyUSB2";
    log.setLabel("fw B");
    ASSERT_TRUE(series.run({std::nullopt}));
    ASSERT_TRUE(heardOf(2));
    EXPECT_TRUE(heard.errors.empty());
    ASSERT_EQ(heard.stored.size(), 2u);

    // Read back on this thread, straight from the file.
    TtffHistory history(DatabaseTarget::SQLiteFile(file().toStdString()));
    const auto listed = history.list();
    ASSERT_TRUE(listed.ok()) << listed.error->line();
    ASSERT_EQ(listed.value.size(), 2u);
    const auto a = history.load(heard.stored[0].id).value;
    EXPECT_EQ(a.label, "fw A");
    EXPECT_EQ(a.port, "/dev/ttyUSB1");
    EXPECT_EQ(a.outcomes(), (std::vector<TtffOutcome>{3.0, 4.0}));
    const auto b = history.load(heard.stored[1].id).value;
    EXPECT_EQ(b.label, "fw B");
    EXPECT_EQ(b.port, "/dev/ttyUSB2");
    EXPECT_EQ(b.statistics.timeouts, 1);
}

// Stopped in its second cycle: the ended cycle is kept; stopped before any ended: nothing.
TEST_F(SeriesLogTest, AStoppedSeriesKeepsItsEndedCycles) {
    TtffCampaignSettings settings;
    settings.cycles = 5;
    settings.pauseSeconds = 0;
    ASSERT_TRUE(series.campaign.Start(settings));
    series.campaign.Stop();
    series.campaign.OnFix(0, {2.0});
    ASSERT_FALSE(series.campaign.running());
    ASSERT_TRUE(heardOf(1));
    ASSERT_EQ(heard.stored.size(), 1u);
    EXPECT_EQ(heard.stored[0].settings.cycles, 5);
    EXPECT_EQ(heard.stored[0].cycles.size(), 1u);

    settings.waitLimitSeconds = 10;
    ASSERT_TRUE(series.campaign.Start(settings));
    series.campaign.Stop();
    clock.advanceSeconds(11);
    series.campaign.Tick();  // the only cycle timed out: it ended
    ASSERT_TRUE(heardOf(2));
    ASSERT_EQ(heard.stored.size(), 2u);
    EXPECT_EQ(heard.stored[1].outcomes(), (std::vector<TtffOutcome>{std::nullopt}));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT COUNT(*) FROM ttff_series")), "2");
}

TEST_F(SeriesLogTest, ASeriesThatCannotBeStoredIsReported) {
    // A folder where the file should be.
    std::filesystem::create_directories(folder.filePath(QStringLiteral("ttff.sqlite")).toStdString());
    ASSERT_TRUE(series.run({3.0}));
    ASSERT_TRUE(heardOf(1));
    EXPECT_TRUE(heard.stored.empty());
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_EQ(heard.errors[0].kind, HistoryError::Kind::CannotOpen);

    // A URL that does not parse leaves the store as it was.
    const auto bad = log.setDatabase("postgresql://nobody-at-all/db");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->kind, HistoryError::Kind::BadUrl);
    EXPECT_EQ(log.target().engine, DatabaseTarget::Engine::SQLite);
    ASSERT_FALSE(log.setDatabase("postgresql://lab:in-url@host/db", "apart"));
    EXPECT_EQ(log.target().password, "apart");
    EXPECT_EQ(log.target().host, "host");
}

// Another program holds the file locked, so a read waits; the series that end meanwhile queue
// behind it and all land, in order, once the file is free.
TEST_F(SeriesLogTest, SeriesStoredDuringASlowReadAllLand) {
    ASSERT_FALSE(TtffHistory(DatabaseTarget::SQLiteFile(file().toStdString())).open());
    std::vector<std::string> answers;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
        other.setDatabaseName(file());
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();

        log.onStored([&](const TtffSeriesRecord& record, const std::optional<HistoryError>&) {
            answers.push_back("stored " + record.label);
        });
        log.worker().list(std::nullopt, [&](const HistoryResult<std::vector<TtffSeriesRecord>>& listed) {
            answers.push_back(listed.ok() ? "listed " + std::to_string(listed.value.size()) : listed.error->line());
        });
        for (const char* label : {"fw 1", "fw 2", "fw 3"}) {
            log.setLabel(label);
            ASSERT_TRUE(series.run({5.0}));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(answers.empty());  // the read holds the queue while the file is locked

        ASSERT_TRUE(lock.exec(QStringLiteral("COMMIT")));
        ASSERT_TRUE(heardOf(3));
        EXPECT_EQ(answers, (std::vector<std::string>{"listed 0", "stored fw 1", "stored fw 2", "stored fw 3"}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    EXPECT_TRUE(heard.errors.empty());
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT label, cycles FROM ttff_series ORDER BY label")),
              "fw 1|1\nfw 2|1\nfw 3|1");
}

// The log goes with reads and stores still queued: the reads are dropped, the stores kept.
TEST_F(SeriesLogTest, SeriesQueuedWhenTheLogGoesAreStored) {
    constexpr int kSeries = 6;
    SeriesRun closingSeries(clock);  // outlives the log that watches it
    {
        TtffSeriesLog closing(
            closingSeries.campaign, clock, [] { return std::string("/dev/ttyUSB3"); }, file().toStdString());
        for (int i = 0; i < kSeries; ++i) {
            closing.worker().labels([](const HistoryResult<std::vector<std::string>>&) {});
            closing.setLabel("closing " + std::to_string(i));
            ASSERT_TRUE(closingSeries.run({2.0, std::nullopt}));
        }
    }
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT label), SUM(timeouts) FROM ttff_series"
                                     " WHERE port = '/dev/ttyUSB3'")),
              std::to_string(kSeries) + "|" + std::to_string(kSeries) + "|" + std::to_string(kSeries));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT COUNT(*) FROM ttff_cycle")), std::to_string(2 * kSeries));
}

}  // namespace

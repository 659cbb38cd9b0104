// The store of TTFF series in SQLite, read back with the sqlite3 command as well as through the
// store; two benches writing to one file at once lose nothing; the connection URL parsed
// strictly; a database that cannot be opened or reached is a typed error, never a crash.
#include "history/SeriesRun.h"
#include "history/TtffHistory.h"
#include "history/TtffSpool.h"
#include "platform/PrivateFile.h"
#include "support/FileModes.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <variant>

namespace {

// Rows of a query as the sqlite3 command prints them, fields separated by '|'.
QStringList sqlite3(const std::string& file, const char* sql) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                  {QStringLiteral("-batch"), QStringLiteral("-noheader"), QStringLiteral("-separator"),
                   QStringLiteral("|"), QString::fromStdString(file), QString::fromLatin1(sql)});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The version of a schema this release does not know yet.
const std::string kLater = std::to_string(TtffHistory::kSchemaVersion + 1);

class SqliteHistory : public ::testing::Test {
protected:
    void SetUp() override { clock.setLocal({2026, 3, 1, 9, 30, 0}); }

    // A finished series with these outcomes, stored under `label`.
    TtffSeriesRecord storeSeries(TtffHistory& history, const std::vector<TtffOutcome>& outcomes,
                                 const std::string& label) {
        SeriesRun series(clock);
        EXPECT_TRUE(series.run(outcomes));
        TtffSeriesRecord record = TtffSeriesRecord::Of(series.campaign, 0, label, "/dev/ttyUSB0", clock.localNow());
        const auto error = history.store(record);
        EXPECT_FALSE(error) << error->line();
        EXPECT_FALSE(record.id.empty());
        return record;
    }

    ManualClock clock;
    QTemporaryDir folder;
    std::string file = folder.filePath(QStringLiteral("data/bench/ttff.sqlite")).toStdString();
};

TEST_F(SqliteHistory, ASeriesIsStoredWholeInAPrivateFile) {
    UmaskScope open(0);
    TtffHistory history(DatabaseTarget::SQLiteFile(file));
    // A fix after 4 s, a timeout, a fix after 13.5 s.
    storeSeries(history, {4.0, std::nullopt, 13.5}, "fw 1.2 «A»");

    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(std::filesystem::path(file).parent_path()), 0700);
    EXPECT_EQ(sqlite3(file, "SELECT version FROM ttff_schema"),
              QStringList{QString::number(TtffHistory::kSchemaVersion)});
    // Median of the fixes (4 + 13.5) / 2; 95 % of three cycles falls on the timeout: fail.
    EXPECT_EQ(
        sqlite3(file,
                "SELECT label, port, started, planned_cycles, pause_s, wait_limit_s, assisted, cycles, fixes,"
                " timeouts, median_s, verdict, reached_s IS NULL FROM ttff_series"),
        QStringList{QStringLiteral("fw 1.2 «A»|/dev/ttyUSB0|2026-03-01 09:30:00.000|3|0|60|1|3|2|1|8.75|fail|1")});
    // The second cycle began when the first fixed, the third after the 61 s of the timeout.
    EXPECT_EQ(sqlite3(file, "SELECT number, started, outcome, ttff_s FROM ttff_cycle ORDER BY number"),
              (QStringList{QStringLiteral("1|2026-03-01 09:30:00.000|fix|4.0"),
                           QStringLiteral("2|2026-03-01 09:30:04.000|timeout|"),
                           QStringLiteral("3|2026-03-01 09:31:05.000|fix|13.5")}));
    EXPECT_EQ(sqlite3(file, "SELECT ended FROM ttff_series"), QStringList{QStringLiteral("2026-03-01 09:31:18.500")});
}

TEST_F(SqliteHistory, SeriesAreListedByLabelAndLoadedWithTheirCycles) {
    TtffHistory history(DatabaseTarget::SQLiteFile(file));
    const TtffSeriesRecord a1 = storeSeries(history, {10.0, 12.0}, "A");
    storeSeries(history, {20.0}, "B");
    const TtffSeriesRecord a2 = storeSeries(history, {std::nullopt, 30.0, 31.0}, "A");

    // Another bench opening the same file finds the schema made and the series there.
    TtffHistory other(DatabaseTarget::SQLiteFile(file));
    const auto all = other.list();
    ASSERT_TRUE(all.ok()) << all.error->line();
    ASSERT_EQ(all.value.size(), 3u);
    EXPECT_EQ(all.value.front().id, a2.id);  // the latest first
    const auto onlyA = other.list(std::string("A"));
    ASSERT_TRUE(onlyA.ok());
    ASSERT_EQ(onlyA.value.size(), 2u);
    for (const auto& series : onlyA.value) EXPECT_EQ(series.label, "A");
    EXPECT_TRUE(other.list(std::string("a")).value.empty());
    const auto labels = other.labels();
    EXPECT_EQ(labels.value, (std::vector<std::string>{"A", "B"}));

    const auto loaded = other.load(a2.id);
    ASSERT_TRUE(loaded.ok()) << loaded.error->line();
    EXPECT_EQ(loaded.value.outcomes(), (std::vector<TtffOutcome>{std::nullopt, 30.0, 31.0}));
    EXPECT_EQ(loaded.value.statistics.fixes, 2);
    EXPECT_EQ(loaded.value.statistics.timeouts, 1);
    EXPECT_DOUBLE_EQ(*loaded.value.statistics.median, 30.5);
    EXPECT_EQ(other.load(a1.id).value.outcomes(), (std::vector<TtffOutcome>{10.0, 12.0}));
    EXPECT_EQ(sqlite3(file, "SELECT COUNT(*) FROM ttff_cycle"), QStringList{QStringLiteral("6")});

    const auto missing = other.load("no such series");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->kind, HistoryError::Kind::CannotRead);
}

// Two benches (here two threads, each with its own connection) store into one file at the same
// time: each waits its turn for SQLite's write lock, and nothing is lost.
TEST_F(SqliteHistory, TwoBenchesStoringIntoOneFileAtOnceLoseNothing) {
    constexpr int kEach = 25;
    SeriesRun series(clock);
    ASSERT_TRUE(series.run({7.0, std::nullopt}));
    const TtffSeriesRecord finished = TtffSeriesRecord::Of(series.campaign, 0, "", "/dev/ttyS0", clock.localNow());
    std::latch together(2);
    std::string failures[2];
    const auto bench = [&](int which) {
        TtffHistory history(DatabaseTarget::SQLiteFile(file));
        together.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
            TtffSeriesRecord record = finished;
            record.label = "bench-" + std::to_string(which);
            if (const auto error = history.store(record)) failures[which] += error->line() + "\n";
            // A reader between the writes, as the window's page is.
            if (const auto listed = history.list(); !listed.ok()) failures[which] += listed.error->line() + "\n";
        }
    };
    std::thread first(bench, 0);
    std::thread second(bench, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(sqlite3(file, "SELECT label, COUNT(*) FROM ttff_series GROUP BY label ORDER BY label"),
              (QStringList{QStringLiteral("bench-0|25"), QStringLiteral("bench-1|25")}));
    EXPECT_EQ(sqlite3(file, "SELECT COUNT(*) FROM ttff_cycle"), QStringList{QStringLiteral("100")});
}

// A file the bench cannot use is refused before SQLite sees it: a link planted under its name,
// a folder in its place, a folder that cannot be made.
TEST_F(SqliteHistory, AFileThatCannotBeUsedIsACannotOpenError) {
    const std::filesystem::path base = folder.path().toStdString();
    std::filesystem::create_directories(base / "dir.sqlite");
    std::filesystem::create_symlink(base / "elsewhere.sqlite", base / "link.sqlite");
    std::filesystem::path plainFile = base / "plain";
    { PrivateFile(plainFile, PrivateFile::Mode::Replace); }
    for (const std::filesystem::path& bad : {base / "dir.sqlite", base / "link.sqlite", plainFile / "ttff.sqlite"}) {
        SCOPED_TRACE(bad.string());
        TtffHistory history(DatabaseTarget::SQLiteFile(bad.string()));
        const auto error = history.open();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, HistoryError::Kind::CannotOpen);
        EXPECT_FALSE(error->line().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(base / "elsewhere.sqlite"));
}

// A database made by a later release, with a schema this one does not know, is left alone.
TEST_F(SqliteHistory, ANewerSchemaIsNotWrittenTo) {
    {
        TtffHistory history(DatabaseTarget::SQLiteFile(file));
        ASSERT_FALSE(history.open());
    }
    sqlite3(file, ("UPDATE ttff_schema SET version = " + kLater).c_str());
    TtffHistory history(DatabaseTarget::SQLiteFile(file));
    const auto error = history.open();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HistoryError::Kind::CannotOpen);
    EXPECT_NE(error->line().find(kLater), std::string::npos) << error->line();
    EXPECT_EQ(sqlite3(file, "SELECT COUNT(*) FROM ttff_series"), QStringList{QStringLiteral("0")});
}

// The version is read before any statement that could change the file: one of a later schema,
// whatever its tables, is refused as found.
TEST_F(SqliteHistory, ALaterSchemaIsRefusedBeforeAnyChange) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    sqlite3(file, ("CREATE TABLE ttff_schema (version INTEGER NOT NULL); INSERT INTO ttff_schema VALUES (" + kLater +
                   "); CREATE TABLE ttff_receivers (id TEXT)")
                      .c_str());
    const QStringList before = sqlite3(file, "SELECT type, name FROM sqlite_master ORDER BY name");
    TtffHistory history(DatabaseTarget::SQLiteFile(file));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto listed = history.list();
        ASSERT_FALSE(listed.ok());
        EXPECT_EQ(listed.error->kind, HistoryError::Kind::CannotOpen);
        EXPECT_NE(listed.error->line().find(kLater), std::string::npos) << listed.error->line();
    }
    // Nor does the spool of series for a server make its table there.
    TtffSpool spool(file);
    EXPECT_FALSE(spool.count("postgresql://lab@db.example:5432/ttff").ok());
    EXPECT_EQ(sqlite3(file, "SELECT type, name FROM sqlite_master ORDER BY name"), before);
    EXPECT_EQ(sqlite3(file, "SELECT version FROM ttff_schema"), QStringList{QString::fromStdString(kLater)});
}

struct UrlCase {
    const char* url;
    bool parses;
    const char* user = "";
    const char* password = "";
    const char* host = "";
    int port = 0;
    const char* database = "";
};

TEST(DatabaseUrl, IsParsedStrictly) {
    const UrlCase cases[] = {
        {"postgresql://lab@db.example.org/ttff", true, "lab", "", "db.example.org", 5432, "ttff"},
        {"postgresql://lab:s3cret@10.0.0.7:6543/ttff_2", true, "lab", "s3cret", "10.0.0.7", 6543, "ttff_2"},
        {"postgresql://lab:p%40ss%2Fw:rd@host/db", true, "lab", "p@ss/w:rd", "host", 5432, "db"},
        {"postgresql://lab@[::1]:5433/db", true, "lab", "", "::1", 5433, "db"},
        {"postgresql://lab:a@b@host/db", true, "lab", "a@b", "host", 5432, "db"},
        {"", false},
        {"postgres://lab@host/db", false},
        {"postgresql://host/db", false},
        {"postgresql://@host/db", false},
        {"postgresql://lab@/db", false},
        {"postgresql://lab@host", false},
        {"postgresql://lab@host/", false},
        {"postgresql://lab@host:/db", false},
        {"postgresql://lab@host:0/db", false},
        {"postgresql://lab@host:65536/db", false},
        {"postgresql://lab@host:54x/db", false},
        {"postgresql://lab@host/db/more", false},
        {"postgresql://lab@ho st/db", false},
        {"postgresql://la%4@host/db", false},
        {"postgresql://lab:%0a@host/db", false},
        {"postgresql://lab@[::1/db", false},
        {" postgresql://lab@host/db", false},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parsed = DatabaseTarget::FromUrl(c.url);
        ASSERT_EQ(std::holds_alternative<DatabaseTarget>(parsed), c.parses);
        if (!c.parses) {
            const HistoryError& error = std::get<HistoryError>(parsed);
            EXPECT_EQ(error.kind, HistoryError::Kind::BadUrl);
            EXPECT_FALSE(error.line().empty());
            continue;
        }
        const DatabaseTarget& target = std::get<DatabaseTarget>(parsed);
        EXPECT_EQ(target.engine, DatabaseTarget::Engine::PostgreSQL);
        EXPECT_EQ(target.user, c.user);
        EXPECT_EQ(target.password, c.password);
        EXPECT_EQ(target.host, c.host);
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.database, c.database);
        if (*c.password) {
            EXPECT_EQ(target.shown().find(c.password), std::string::npos) << target.shown();
        }
    }
}

// A loopback port where nothing listens: the server cannot be reached. The password shows in no
// message.
TEST(DatabaseUrl, AServerThatCannotBeReachedIsACannotOpenError) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const std::string url = "postgresql://lab:Hidden-Word-7@127.0.0.1:" + std::to_string(port) + "/ttff";
    auto parsed = DatabaseTarget::FromUrl(url);
    ASSERT_TRUE(std::holds_alternative<DatabaseTarget>(parsed));
    TtffHistory history(std::get<DatabaseTarget>(parsed));
    ManualClock clock;
    SeriesRun series(clock);
    ASSERT_TRUE(series.run({5.0}));
    TtffSeriesRecord record = TtffSeriesRecord::Of(series.campaign, 0, "A", "port", clock.localNow());
    const auto stored = history.store(record);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, HistoryError::Kind::CannotOpen);
    EXPECT_EQ(stored->line().find("Hidden-Word-7"), std::string::npos) << stored->line();
    EXPECT_EQ(stored->line().find('\n'), std::string::npos) << stored->line();
    EXPECT_TRUE(record.id.empty());
    const auto listed = history.list();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error->kind, HistoryError::Kind::CannotOpen);
    EXPECT_EQ(std::get<DatabaseTarget>(parsed).shown().find("Hidden-Word-7"), std::string::npos);
}

}  // namespace

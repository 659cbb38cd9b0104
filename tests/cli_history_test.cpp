// `satprobe history` over the per-user SQLite file of a home of its own, filled through the
// history's store with series whose numbers are known by hand: the latest first, the filter by
// label, each series' run in the last column, CSV read back with Python's csv module; a database
// that cannot be read is exit 2 and one line; a read-only file is listed as it is; labels, ports
// and runs another bench wrote show printable; series waiting in the local spool for a server are
// counted and sent once it is back.
#include "cli/IsolatedHome.h"
#include "cli/Satprobe.h"
#include "history/PostgresServer.h"
#include "history/TtffHistory.h"
#include "platform/SettingsStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A series that began at `hour`:00 on 2026-12-15 with these outcomes, criterion 95 % within 20 s.
TtffSeriesRecord series(const std::string& label, int hour, const std::vector<TtffOutcome>& outcomes) {
    TtffSeriesRecord record;
    record.label = label;
    record.port = "/dev/ttyUSB0";
    record.start = dateTimeFromCalendar({2026, 12, 15, hour, 0, 0, 0});
    record.end = dateTimeFromCalendar({2026, 12, 15, hour, 30, 0, 0});
    record.settings.cycles = static_cast<int>(outcomes.size());
    int number = 0;
    for (const TtffOutcome& outcome : outcomes) record.cycles.push_back({++number, record.start, true, outcome});
    record.statistics = TtffStatistics::Of(outcomes);
    record.verdict = TtffStatistics::Judge(outcomes, record.settings.criterion);
    return record;
}

// Stores A (fixes 10 and 12 s and a timeout) at 09:00 and B (fixes 4, 5 and 6 s) at 11:00.
void storeTwoSeries(const IsolatedHome& home) {
    TtffHistory history(DatabaseTarget::SQLiteFile(home.historyFile()));
    TtffSeriesRecord a = series("fw A", 9, {10.0, 12.0, std::nullopt});
    TtffSeriesRecord b = series("fw, \"B\"", 11, {4.0, 5.0, 6.0});
    b.runId = "run-of-B";
    ASSERT_FALSE(history.store(a));
    ASSERT_FALSE(history.store(b));
}

// The CSV as Python's csv module reads it, fields joined by '|'.
std::vector<std::string> csvAsPythonReadsIt(const std::string& csv) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, sys\nfor row in csv.reader(sys.stdin): print('|'.join(row))\n")});
    if (!python.waitForStarted(30000)) return {"python3 is not installed"};
    python.write(csv.data(), static_cast<qint64>(csv.size()));
    python.closeWriteChannel();
    python.waitForFinished(-1);
    return outputLines(python.readAllStandardOutput().toStdString());
}

TEST(SatprobeHistory, ListsTheStoredSeriesLatestFirst) {
    IsolatedHome home;
    storeTwoSeries(home);

    const SatprobeRun csv = runSatprobe({"history", "--csv"}, home.environment());
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // By hand: A's fixes 10 and 12 have median 11 and 95th percentile 10 + 0.95 x 2 = 11.9, and
    // its timeout fails the criterion; B's median is 5, its 95th percentile 4 + 0.95 x 2 = 5.9.
    const std::vector<std::string> expected{
        "start|end|label|port|cycles|fixes|timeouts|median_s|p95_s|verdict|run",
        "2026-12-15 11:00:00|2026-12-15 11:30:00|fw, \"B\"|/dev/ttyUSB0|3|3|0|5.000|5.900|pass|run-of-B",
        "2026-12-15 09:00:00|2026-12-15 09:30:00|fw A|/dev/ttyUSB0|3|2|1|11.000|11.900|fail|",
    };
    EXPECT_EQ(csvAsPythonReadsIt(csv.out), expected) << csv.out;

    const SatprobeRun onlyA = runSatprobe({"history", "--csv", "--label", "fw A"}, home.environment());
    ASSERT_EQ(onlyA.exitCode, 0) << onlyA.err;
    EXPECT_EQ(csvAsPythonReadsIt(onlyA.out), (std::vector<std::string>{expected[0], expected[2]})) << onlyA.out;

    // The table: a header and a row per series, its columns lined up.
    const SatprobeRun table = runSatprobe({"history"}, home.environment());
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const std::vector<std::string> rows = outputLines(table.out);
    ASSERT_EQ(rows.size(), 3u) << table.out;
    EXPECT_TRUE(rows[0].starts_with("start ")) << rows[0];
    EXPECT_NE(rows[1].find("fw, \"B\""), std::string::npos);
    EXPECT_NE(rows[2].find("fw A"), std::string::npos);
    EXPECT_EQ(rows[1].find(" 5.900 "), rows[2].find(" 11.900 ")) << table.out;
    EXPECT_TRUE(rows[0].ends_with("  run")) << rows[0];
    EXPECT_TRUE(rows[1].ends_with("pass     run-of-B")) << rows[1];
    EXPECT_TRUE(rows[2].ends_with("fail")) << rows[2];
}

TEST(SatprobeHistory, EmptyHistoryIsTheHeaderAlone) {
    IsolatedHome home;
    const SatprobeRun run = runSatprobe({"history", "--csv"}, home.environment());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "start,end,label,port,cycles,fixes,timeouts,median_s,p95_s,verdict,run\n");
}

TEST(SatprobeHistory, UnreadableDatabaseIsOneLineAndExitTwo) {
    IsolatedHome home;
    // A file where the history belongs that is no SQLite database.
    std::filesystem::create_directories(std::filesystem::path(home.historyFile()).parent_path());
    {
        QFile file(QString::fromStdString(home.historyFile()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString closed = QString::number(server.serverPort());
    server.close();

    const QStringList cases[] = {
        {"history"},
        {"history", "--db", "postgresql://bench@127.0.0.1:" + closed + "/ttff"},
        {"history", "--db", "mysql://bench@127.0.0.1/ttff"},
        {"history", "--bogus"},
        {"history", "stray"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const SatprobeRun run = runSatprobe(arguments, home.environment());
        EXPECT_TRUE(refusedWithOneLine(run));
    }
}

// Without --db the commands use the server the bench's window was set to, as the window does;
// with an empty home the per-user SQLite file would have answered.
TEST(SatprobeHistory, WithoutDbUsesTheServerTheWindowWasSetTo) {
    IsolatedHome home;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const std::string closed = std::to_string(server.serverPort());
    server.close();
    ASSERT_EQ(runSatprobe({"history"}, home.environment()).exitCode, 0);

    const QString config = home.file("config/OrvixSatProbe");
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(SettingsStore(config + "/settings.ini", (config + "/password.key").toStdString())
                    .writeTtffDatabase("postgresql://bench@127.0.0.1:" + closed + "/ttff", "stored-secret"));
    const SatprobeRun run = runSatprobe({"history"}, home.environment());
    EXPECT_TRUE(refusedWithOneLine(run));
    EXPECT_NE(run.err.find("не удалось открыть базу"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("stored-secret"), std::string::npos) << run.err;
}

// The operator made the history read-only (here for a user other than root, whom no file mode
// stops): it is listed all the same and left exactly as it was.
TEST(SatprobeHistory, AReadOnlyHistoryIsListedAndLeftAsItIs) {
    IsolatedHome home;
    storeTwoSeries(home);
    const std::string file = home.historyFile();
    const auto bytes = [&] {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    };
    const QByteArray before = bytes();
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    QProcess process;
    process.setProcessEnvironment(home.environment());
    withoutTerminal(process);
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::recursive_directory_iterator(home.dir.path().toStdString()))
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0) << entry.path();
        ASSERT_EQ(::chown(home.dir.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0);
        process.start(QStringLiteral("runuser"),
                      {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                       QStringLiteral(SATPROBE_PROGRAM), QStringLiteral("history"), QStringLiteral("--csv")});
    } else {
        process.start(QStringLiteral(SATPROBE_PROGRAM), {QStringLiteral("history"), QStringLiteral("--csv")});
    }
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(outputLines(process.readAllStandardOutput().toStdString()).size(), 3u);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0400u);
    EXPECT_EQ(bytes(), before);
}

TEST(SatprobeHistory, LabelsAndPortsFromTheDatabaseArePrintedPrintable) {
    IsolatedHome home;
    TtffHistory history(DatabaseTarget::SQLiteFile(home.historyFile()));
    TtffSeriesRecord crafted = series("fw\x1b]0;owned\x07\nID 9999", 9, {5.0});
    crafted.port = "/dev/tty\x1b[2J\xe2\x80\xae";
    crafted.runId = "run\x1b[1m\x07";
    ASSERT_FALSE(history.store(crafted));
    for (const QStringList& arguments : {QStringList{"history"}, QStringList{"history", "--csv"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const SatprobeRun run = runSatprobe(arguments, home.environment());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.find_first_of("\x1b\x07"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("fw?]0;owned??ID 9999"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("/dev/tty?[2J?"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("run?[1m?"), std::string::npos) << run.out;
        EXPECT_EQ(outputLines(run.out).size(), 2u) << run.out;
    }
}

TEST(SatprobeHistory, SeriesWaitingForTheServerAreCountedAndSentWhenItIsBack) {
    PostgresServer server;
    ASSERT_TRUE(server.running()) << server.problem();
    IsolatedHome home;
    const QString url = QString::fromStdString(server.url());
    {
        auto parsed = DatabaseTarget::FromUrl(server.url());
        ASSERT_TRUE(std::holds_alternative<DatabaseTarget>(parsed));
        // The bench's own spool, as the window keeps it.
        TtffHistory history(std::get<DatabaseTarget>(parsed), home.historyFile());
        ASSERT_TRUE(server.stop()) << server.problem();
        TtffSeriesRecord waiting = series("fw waiting", 10, {6.0});
        const auto error = history.store(waiting);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, HistoryError::Kind::Spooled);
    }
    const SatprobeRun down = runSatprobe({"history", "--db", url}, home.environment());
    EXPECT_EQ(down.exitCode, 2);
    EXPECT_NE(down.err.find("satprobe history: 1 series wait in the local spool for " + server.url()),
              std::string::npos)
        << down.err;

    ASSERT_TRUE(server.start()) << server.problem();
    const SatprobeRun back = runSatprobe({"history", "--db", url, "--csv"}, home.environment());
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.err.find("wait"), std::string::npos) << back.err;
    const std::vector<std::string> rows = outputLines(back.out);
    ASSERT_EQ(rows.size(), 2u) << back.out;
    EXPECT_NE(rows[1].find("fw waiting"), std::string::npos) << rows[1];
    EXPECT_EQ(server.query(QStringLiteral("SELECT COUNT(*) FROM ttff_series")), QStringList{QStringLiteral("1")});
}

}  // namespace

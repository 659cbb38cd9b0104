// `satprobe ttff` run as a lab script runs it, against the project's assistance caster on
// loopback and the receiver simulator on a pseudo-terminal: the full transfer really reaches the
// receiver at every restart, the fix delay the simulator is given bounds every time from below,
// a cycle beyond the limit is a timeout, a criterion met exits 0 and one not met exits 1; the
// JUnit report read back with Python's XML parser, the CSV and the history agree with stdout.
// Bad input of every kind exits 2 with one line on stderr.
#include "cli/ClosedPort.h"
#include "cli/IsolatedHome.h"
#include "cli/JunitAsPython.h"
#include "cli/Satprobe.h"
#include "support/ToolPeer.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// A label with what XML and CSV have to escape or quote.
const char* const kLabel = "fw A, <1.2> & \"beta\"";

// The cycles' times from satprobe's stdout, in order; -1 for a timeout.
std::vector<double> cycleTimes(const std::string& out) {
    std::vector<double> times;
    for (const std::string& line : outputLines(out)) {
        if (!line.starts_with("cycle ")) continue;
        const std::size_t colon = line.find(": ");
        const std::string value = line.substr(colon + 2);
        times.push_back(value == "timeout" ? -1.0 : std::stod(value));
    }
    return times;
}

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

long countLines(const std::vector<std::string>& all, const std::string& prefix) {
    return std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); });
}

// Waits, reading the peer's lines, until `count` of them start with `prefix`; what a peer printed
// before satprobe ended reaches the test through the pipe on the event loop.
bool waitForLines(ToolPeer& peer, const std::string& prefix, long count) {
    return QTest::qWaitFor([&] { return countLines(peer.lines(), prefix) >= count; }, 10000);
}

QString q(const std::string& text) { return QString::fromStdString(text); }

TEST(SatprobeTtff, FullTransferFromTheCasterAtEveryRestartMeetsTheCriterion) {
    IsolatedHome home;
    ToolPeer caster{"assistance-caster"};
    ASSERT_TRUE(caster.start({QStringLiteral("--interval-ms"), QStringLiteral("200")}));
    ToolPeer simulator{"receiver-simulator"};
    // The fix comes 300 ms after the whole set, so no cycle can take less.
    ASSERT_TRUE(simulator.start({QStringLiteral("--period-ms"), QStringLiteral("100"), QStringLiteral("--fix-delay-ms"),
                                 QStringLiteral("300")}));
    const QString casterPort = q(caster.offer().substr(5));  // "port N"
    const QString csv = home.file("series.csv"), junit = home.file("series.xml");

    const SatprobeRun run = runSatprobe(
        {"ttff", "--assist", "127.0.0.1:" + casterPort + "/ASSIST", "--port", q(simulator.offer()), "--cycles", "2",
         "--pause", "0", "--timeout", "30", "--criterion", "100:60", "--label", kLabel, "--csv", csv, "--junit", junit},
        home.environment());

    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.err.find("satprobe ttff: Get all data"), std::string::npos) << run.err;
    const std::vector<double> times = cycleTimes(run.out);
    ASSERT_EQ(times.size(), 2u) << run.out;
    for (double time : times) EXPECT_GE(time, 0.3) << run.out;
    EXPECT_NE(run.out.find("cycles 2, fixes 2, timeouts 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("criterion 100 % within 60 s: met: 100 % reached "), std::string::npos) << run.out;
    // Without --reference the errors are measured against the position the assistance set sends.
    EXPECT_NE(run.out.find("\nreference assistance\n"), std::string::npos) << run.out;

    // Each restart was followed by the whole set: 32 GPS and 24 GLONASS satellites each time.
    EXPECT_TRUE(waitForLines(simulator, "rx 62 100 gps", 64));
    EXPECT_TRUE(waitForLines(simulator, "rx 62 50 gln", 48));
    EXPECT_EQ(countLines(simulator.lines(), "restart"), 2);

    const std::vector<std::string> report = junitAsPythonReadsIt(junit);
    ASSERT_EQ(report.size(), 4u) << fileText(junit);
    EXPECT_EQ(report[0], std::string(kLabel) + "|3|0");
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<std::string> fields = split(report[i + 1], '|');
        ASSERT_EQ(fields.size(), 3u) << report[i + 1];
        EXPECT_EQ(fields[0], "cycle " + std::to_string(i + 1));
        EXPECT_NEAR(std::stod(fields[1]), times[i], 0.0005);
        EXPECT_EQ(fields[2], "ok");
    }
    EXPECT_EQ(report[3], "100 % within 60 s|0|ok");

    const std::vector<std::string> table = outputLines(fileText(csv));
    ASSERT_GE(table.size(), 3u);
    EXPECT_EQ(table[0],
              "cycle,start,assistance,ttff_s,horizontal_error_m,vertical_error_m,receiver_rms_m,latitude_deg,"
              "longitude_deg,height_m,receiver");
    // The label, which holds a separator and quotes, is the last field, quoted.
    const std::string quotedLabel = ",\"fw A, <1.2> & \"\"beta\"\"\"";
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(table[i + 1].ends_with(quotedLabel)) << table[i + 1];
        const std::vector<std::string> fields =
            split(table[i + 1].substr(0, table[i + 1].size() - quotedLabel.size()), ',');
        ASSERT_EQ(fields.size(), 10u) << table[i + 1];
        EXPECT_EQ(fields[2], "full");
        EXPECT_NEAR(std::stod(fields[3]), times[i], 0.0005);
    }
    EXPECT_NE(std::find(table.begin(), table.end(), "verdict,pass" + quotedLabel), table.end());

    // The series is in the history, under its label.
    const SatprobeRun history = runSatprobe({"history", "--csv"}, home.environment());
    ASSERT_EQ(history.exitCode, 0) << history.err;
    const std::vector<std::string> rows = outputLines(history.out);
    ASSERT_EQ(rows.size(), 2u) << history.out;
    EXPECT_NE(rows[1].find(",\"fw A, <1.2> & \"\"beta\"\"\"," + simulator.offer() + ",2,2,0,"), std::string::npos)
        << rows[1];
    EXPECT_NE(rows[1].find(",pass,"), std::string::npos) << rows[1];  // the verdict, then the run
}

// Without assistance the simulator fixes a set time after each restart.
struct UnassistedCase {
    const char* name;
    const char* fixAfterMs;
    const char* timeout;
    const char* criterion;
    int exitCode;
    int timeouts;
    const char* verdictLine;
};

const UnassistedCase kUnassisted[] = {
    {"EveryCycleFixesWithinTheLimit", "200", "30", "100:60", 0, 0, "criterion 100 % within 60 s: met: 100 % reached "},
    {"EveryCycleBeyondTheLimit", "3000", "1", "95:20", 1, 2,
     "criterion 95 % within 20 s: not met: 95 % falls on cycles without a fix"},
};

void PrintTo(const UnassistedCase& c, std::ostream* out) { *out << c.name; }

class Unassisted : public testing::TestWithParam<UnassistedCase> {};

TEST_P(Unassisted, ExitsByTheVerdictAndReportsEveryCycle) {
    const UnassistedCase& c = GetParam();
    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    ASSERT_TRUE(simulator.start(
        {QStringLiteral("--period-ms"), QStringLiteral("100"), QStringLiteral("--fix-after-ms"), c.fixAfterMs}));
    const QString csv = home.file("series.csv"), junit = home.file("series.xml");

    const SatprobeRun run =
        runSatprobe({"ttff", "--mode", "none", "--port", q(simulator.offer()), "--cycles", "2", "--pause", "0",
                     "--timeout", c.timeout, "--criterion", c.criterion, "--csv", csv, "--junit", junit},
                    home.environment());

    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, c.exitCode) << run.err << run.out;
    const std::vector<double> times = cycleTimes(run.out);
    ASSERT_EQ(times.size(), 2u) << run.out;
    EXPECT_EQ(std::count(times.begin(), times.end(), -1.0), c.timeouts) << run.out;
    EXPECT_NE(run.out.find(c.verdictLine), std::string::npos) << run.out;
    ASSERT_TRUE(waitForLines(simulator, "restart", 2));
    EXPECT_EQ(countLines(simulator.lines(), "restart"), 2);
    EXPECT_EQ(countLines(simulator.lines(), "rx 62"), 0) << "no assistance was asked for";

    const std::vector<std::string> report = junitAsPythonReadsIt(junit);
    ASSERT_EQ(report.size(), 4u) << fileText(junit);
    EXPECT_EQ(report[0], "ttff|3|" + std::to_string(c.timeouts + c.exitCode));
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<std::string> fields = split(report[i + 1], '|');
        ASSERT_EQ(fields.size(), 3u) << report[i + 1];
        if (times[i] < 0) {
            EXPECT_EQ(fields[1], std::string(c.timeout) + ".000");
            EXPECT_EQ(fields[2], std::string("no fix within ") + c.timeout + " s");
        } else {
            EXPECT_NEAR(std::stod(fields[1]), times[i], 0.0005);
            EXPECT_EQ(fields[2], "ok");
        }
    }
    const std::vector<std::string> verdict = split(report[3], '|');
    ASSERT_EQ(verdict.size(), 3u);
    EXPECT_EQ(verdict[2] == "ok", c.exitCode == 0) << report[3];
    if (c.exitCode != 0) {
        EXPECT_EQ(verdict[2], "not met: 95 % falls on cycles without a fix");
    }

    const std::vector<std::string> table = outputLines(fileText(csv));
    ASSERT_GE(table.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        // A timeout's accuracy columns are empty: the split drops the last of them.
        const std::vector<std::string> fields = split(table[i + 1], ',');
        ASSERT_GE(fields.size(), 4u) << table[i + 1];
        EXPECT_EQ(fields[0], std::to_string(i + 1));
        EXPECT_EQ(fields[2], "none");
        if (times[i] < 0)
            EXPECT_EQ(fields[3], "timeout");
        else
            EXPECT_NEAR(std::stod(fields[3]), times[i], 0.0005);
    }
    // The receiver column follows, empty for a receiver without a label.
    EXPECT_NE(std::find(table.begin(), table.end(), c.exitCode == 0 ? "verdict,pass," : "verdict,fail,"), table.end());
}

INSTANTIATE_TEST_SUITE_P(Series, Unassisted, testing::ValuesIn(kUnassisted),
                         [](const testing::TestParamInfo<UnassistedCase>& info) { return info.param.name; });

// Bad arguments and a port that does not open: exit 2 and one line, nothing on stdout.
TEST(SatprobeTtff, BadInputIsOneLineAndExitTwo) {
    IsolatedHome home;
    const QStringList base{"ttff", "--mode", "none", "--port", "/dev/pts/424242"};
    const QStringList cases[] = {
        {"ttff", "--mode", "none", "--port", "/dev/satprobe-no-such-port"},
        base + QStringList{"--bogus"},
        {"ttff", "--assist", "127.0.0.1/ASSIST", "--port", "/dev/pts/424242", "--gga", "91,0,0"},
        {"ttff", "--assist", "127.0.0.1/ASSIST", "--port", "/dev/pts/424242", "--proxy", "proxy.example:8080"},
        base + QStringList{"--criterion", "0:20"},
        base + QStringList{"--criterion", "101:20"},
        base + QStringList{"--criterion", "95:0"},
        base + QStringList{"--criterion", "95"},
        base + QStringList{"--criterion", "95:20s"},
        base + QStringList{"--cycles", "0"},
        base + QStringList{"--cycles", "10001"},
        base + QStringList{"--pause", "3601"},
        base + QStringList{"--timeout", "0"},
        base + QStringList{"--mode", "half"},
        base + QStringList{"--parity", "even"},
        base + QStringList{"--baud", "fast"},
        base + QStringList{"--db", "mysql://bench@127.0.0.1/ttff"},
        {"ttff", "--port", "/dev/pts/424242"},  // the full transfer needs its caster
        {"ttff", "--mode", "none"},
        {"ttff", "--mode", "none", "--port", "/dev/pts/424242", "stray"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const SatprobeRun run = runSatprobe(arguments, home.environment());
        EXPECT_TRUE(refusedWithOneLine(run));
    }
}

TEST(SatprobeTtff, CasterThatDoesNotAnswerIsAnErrorBeforeAnyCycle) {
    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    ASSERT_TRUE(simulator.start({QStringLiteral("--period-ms"), QStringLiteral("100")}));
    const SatprobeRun run =
        runSatprobe({"ttff", "--assist", "127.0.0.1:" + closedPort() + "/ASSIST", "--port", q(simulator.offer())},
                    home.environment());
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    ASSERT_FALSE(outputLines(run.err).empty());
    EXPECT_TRUE(outputLines(run.err).back().starts_with("satprobe ttff: ")) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(countLines(simulator.lines(), "restart"), 0);
}

// A lab server that cannot be reached loses nothing: the series prints, the run's verdict stands,
// one line says the series waits in the local spool, and the history still counts it there.
TEST(SatprobeTtff, UnreachableDatabaseKeepsTheSeriesInTheSpool) {
    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    ASSERT_TRUE(simulator.start({QStringLiteral("--period-ms"), QStringLiteral("100"), QStringLiteral("--fix-after-ms"),
                                 QStringLiteral("200")}));
    const QString database = "postgresql://bench@127.0.0.1:" + closedPort() + "/ttff";
    const SatprobeRun run =
        runSatprobe({"ttff", "--mode", "none", "--port", q(simulator.offer()), "--cycles", "1", "--db", database},
                    home.environment());
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(cycleTimes(run.out).size(), 1u) << run.out;
    EXPECT_NE(run.out.find("cycles 1, fixes 1, timeouts 0\n"), std::string::npos) << run.out;
    ASSERT_FALSE(outputLines(run.err).empty());
    EXPECT_TRUE(outputLines(run.err).back().starts_with("satprobe ttff: История TTFF: сервер недоступен, серия ждёт"))
        << run.err;

    const SatprobeRun history = runSatprobe({"history", "--db", database}, home.environment());
    EXPECT_NE(history.err.find("1 series wait in the local spool"), std::string::npos) << history.err;
}

// A night run stopped by the operator (SIGTERM) ends after the cycle under way: the cycles
// measured are printed, judged and stored, and the run says how it went by its exit status.
TEST(SatprobeTtff, AnInterruptedSeriesKeepsTheCyclesItMeasured) {
    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    ASSERT_TRUE(simulator.start({QStringLiteral("--period-ms"), QStringLiteral("100"), QStringLiteral("--fix-after-ms"),
                                 QStringLiteral("200")}));
    SatprobeProcess series({"ttff", "--mode", "none", "--port", q(simulator.offer()), "--cycles", "1000", "--pause",
                            "0", "--label", "interrupted"},
                           home.environment());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cycleTimes(series.out()).size() >= 2; }, 60000)) << series.out();
    const SatprobeRun run = series.stop();
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t measured = cycleTimes(run.out).size();
    EXPECT_GE(measured, 2u);
    EXPECT_LT(measured, 1000u);
    const std::string counts = "cycles " + std::to_string(measured) + ", fixes " + std::to_string(measured);
    EXPECT_NE(run.out.find(counts), std::string::npos) << run.out;

    const SatprobeRun history = runSatprobe({"history", "--csv", "--label", "interrupted"}, home.environment());
    ASSERT_EQ(history.exitCode, 0) << history.err;
    const std::vector<std::string> rows = outputLines(history.out);
    ASSERT_EQ(rows.size(), 2u) << history.out;
    EXPECT_NE(rows[1].find(",interrupted," + simulator.offer() + "," + std::to_string(measured) + "," +
                           std::to_string(measured) + ",0,"),
              std::string::npos)
        << rows[1];
}

// The reports are written as the bench writes its files: a link planted at --csv or --junit is
// not followed (its target stays as it was and the run says why it wrote nothing), and a report
// is the user's alone, whether new or replacing an older one.
TEST(SatprobeTtff, ReportsAreNeverWrittenThroughALinkAndArePrivate) {
    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    ASSERT_TRUE(simulator.start({QStringLiteral("--period-ms"), QStringLiteral("100"), QStringLiteral("--fix-after-ms"),
                                 QStringLiteral("200")}));
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::lstat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    const auto series = [&](const QString& csv, const QString& junit) {
        return runSatprobe({"ttff", "--mode", "none", "--port", q(simulator.offer()), "--cycles", "1", "--pause", "0",
                            "--csv", csv, "--junit", junit},
                           home.environment());
    };
    const QString victim = home.file("victim");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    ASSERT_EQ(::chmod(victim.toLocal8Bit().constData(), 0644), 0);
    for (const char* linked : {"csv", "junit"}) {
        SCOPED_TRACE(linked);
        const QString csv = home.file("series.csv"), junit = home.file("series.xml");
        QFile::remove(csv);
        QFile::remove(junit);
        const QString link = std::string(linked) == "csv" ? csv : junit;
        ASSERT_TRUE(QFile::link(victim, link));
        const SatprobeRun run = series(csv, junit);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        ASSERT_FALSE(outputLines(run.err).empty());
        EXPECT_TRUE(outputLines(run.err).back().starts_with("satprobe ttff: cannot write " + link.toStdString() + ": "))
            << run.err;
        EXPECT_EQ(fileText(victim), "keep");
        EXPECT_EQ(mode(victim), 0644u);
        // The other report is written all the same.
        const QString other = link == csv ? junit : csv;
        EXPECT_FALSE(fileText(other).empty());
        EXPECT_EQ(mode(other), 0600u);
    }

    // Older reports open to everyone are replaced by private ones.
    const QString csv = home.file("old.csv"), junit = home.file("old.xml");
    for (const QString& old : {csv, junit}) {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("an older report, longer than the new one ").repeated(100));
        file.close();
        ASSERT_EQ(::chmod(old.toLocal8Bit().constData(), 0644), 0);
    }
    const SatprobeRun run = series(csv, junit);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fileText(csv).starts_with("cycle,start,assistance,ttff_s,")) << fileText(csv);
    EXPECT_EQ(fileText(csv).find("older"), std::string::npos);
    EXPECT_EQ(fileText(junit).find("older"), std::string::npos);
    EXPECT_EQ(mode(csv), 0600u);
    EXPECT_EQ(mode(junit), 0600u);
}

}  // namespace

// `satprobe ttff` measuring each fix against a surveyed reference, against the receiver
// simulator on a pseudo-terminal that reports its true position with a known, shrinking error:
// the accuracy gate counts the coarse fixes and times the first good one, a gate never met is a
// timeout, and stdout, the CSV report and the JUnit report (read back with Python's XML parser)
// carry the errors; a criterion with a distance fails the fixes beyond it. Bad accuracy options
// exit 2 with one line on stderr.
#include "cli/IsolatedHome.h"
#include "cli/JunitAsPython.h"
#include "cli/Satprobe.h"
#include "support/ToolPeer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kTruePosition = "55.7512,37.6184,150";

std::vector<std::string> cells(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

// The value of property `name` among a JUnit line's fields; empty when missing.
std::string property(const std::vector<std::string>& fields, const std::string& name) {
    for (const std::string& field : fields)
        if (field.starts_with(name + "=")) return field.substr(name.size() + 1);
    return {};
}

class SatprobeTtffAccuracy : public ::testing::Test {
protected:
    SatprobeRun Series(const QStringList& simulatorOptions, const QStringList& ttffOptions) {
        if (!simulator.start(QStringList{"--period-ms", "100", "--fix-after-ms", "200", "--position", kTruePosition} +
                             simulatorOptions))
            return {};
        return runSatprobe(
            QStringList{"ttff", "--mode", "none", "--port", QString::fromStdString(simulator.offer()), "--cycles", "1",
                        "--pause", "0", "--reference", kTruePosition, "--csv", csv, "--junit", junit} +
                ttffOptions,
            home.environment());
    }

    IsolatedHome home;
    ToolPeer simulator{"receiver-simulator"};
    const QString csv = home.file("series.csv");
    const QString junit = home.file("series.xml");
};

TEST_F(SatprobeTtffAccuracy, TheGateTimesTheFirstGoodFixAndEveryReportCarriesItsError) {
    // 3 km at the first fix down to 10 m in 2 s: the gate of 100 m is met after about 1.9 s.
    const SatprobeRun run = Series({"--first-error-m", "3000", "--final-error-m", "10", "--converge-s", "2"},
                                   {"--timeout", "60", "--accuracy", "100", "--criterion", "100:60"});
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::vector<std::string> out = outputLines(run.out);
    ASSERT_FALSE(out.empty());
    // "cycle 1: T s, horizontal H m, vertical V m, rms R m, N coarse"
    const std::vector<std::string> line = cells(out[0], ',');
    ASSERT_EQ(line.size(), 5u) << out[0];
    EXPECT_TRUE(line[0].starts_with("cycle 1: ")) << out[0];
    const double horizontal = std::stod(line[1].substr(std::string(" horizontal ").size()));
    EXPECT_LE(horizontal, 100.0);
    EXPECT_GE(horizontal, 10.0 - 0.5);
    EXPECT_TRUE(line[4].ends_with(" coarse")) << out[0];
    EXPECT_GE(std::stoi(line[4]), 1) << out[0];
    EXPECT_NE(run.out.find("reference surveyed, accuracy gate 100.00 m\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("criterion 100 % within 60 s and 100 m: met"), std::string::npos) << run.out;

    const std::vector<std::string> table = outputLines(fileText(csv));
    ASSERT_GE(table.size(), 2u);
    const std::vector<std::string> row = cells(table[1], ',');
    ASSERT_EQ(row.size(), 10u) << table[1];
    EXPECT_NEAR(std::stod(row[4]), horizontal, 0.01);
    EXPECT_NEAR(std::stod(row[5]), 0.0, 0.5);
    EXPECT_NEAR(std::stod(row[6]), horizontal, 0.5) << "the simulator's RMS is its error";
    EXPECT_NEAR(std::stod(row[7]), 55.7512, 0.01);
    EXPECT_NEAR(std::stod(row[8]), 37.6184, 0.01);
    EXPECT_NEAR(std::stod(row[9]), 150.0, 0.5);

    const std::vector<std::string> report = junitCasesWithProperties(junit);
    ASSERT_EQ(report.size(), 2u) << fileText(junit);
    const std::vector<std::string> cycle = cells(report[0], '|');
    EXPECT_EQ(cycle[0], "cycle 1");
    EXPECT_EQ(cycle[1], "ok");
    EXPECT_NEAR(std::stod(property(cycle, "horizontal_error_m")), horizontal, 0.01);
    EXPECT_NEAR(std::stod(property(cycle, "latitude_deg")), 55.7512, 0.01);
    EXPECT_EQ(property(cycle, "coarse_fixes"), std::to_string(std::stoi(line[4])));
    EXPECT_EQ(cells(report[1], '|')[0], "100 % within 60 s and 100 m");
}

TEST_F(SatprobeTtffAccuracy, AGateNeverMetIsATimeoutThatSaysSo) {
    const SatprobeRun run = Series({"--first-error-m", "800", "--final-error-m", "300", "--converge-s", "1"},
                                   {"--timeout", "2", "--accuracy", "50", "--criterion", "95:20"});
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 1) << run.err << run.out;
    const std::vector<std::string> out = outputLines(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(out[0].starts_with("cycle 1: timeout, ")) << out[0];
    EXPECT_TRUE(out[0].ends_with(" coarse")) << out[0];
    EXPECT_NE(run.out.find("not met: 95 % falls on cycles without a fix within 50.00 m"), std::string::npos) << run.out;
    const std::vector<std::string> report = junitCasesWithProperties(junit);
    ASSERT_EQ(report.size(), 2u) << fileText(junit);
    const std::vector<std::string> cycle = cells(report[0], '|');
    ASSERT_GE(cycle.size(), 2u);
    EXPECT_TRUE(cycle[1].starts_with("no fix within 50.00 m of the reference within 2 s (")) << cycle[1];
    EXPECT_EQ(property(cycle, "horizontal_error_m"), "");
    const std::vector<std::string> table = outputLines(fileText(csv));
    ASSERT_GE(table.size(), 2u);
    EXPECT_NE(table[1].find(",timeout,,,,,,,"), std::string::npos) << table[1];
}

// Without a gate every first fix counts; a criterion with a distance fails the cycles beyond it
// and says by how much.
TEST_F(SatprobeTtffAccuracy, ACriterionsDistanceFailsTheFixesBeyondIt) {
    const SatprobeRun run = Series({"--first-error-m", "123.4", "--final-error-m", "123.4"},
                                   {"--timeout", "30", "--criterion", "100:60:100"});
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 1) << run.err << run.out;
    EXPECT_NE(run.out.find("criterion 100 % within 60 s and 100 m: not met: 100 % falls on cycles without a fix "
                           "within 100.00 m"),
              std::string::npos)
        << run.out;
    const std::vector<std::string> report = junitCasesWithProperties(junit);
    ASSERT_EQ(report.size(), 2u) << fileText(junit);
    const std::vector<std::string> cycle = cells(report[0], '|');
    ASSERT_GE(cycle.size(), 2u);
    EXPECT_TRUE(cycle[1].starts_with("fix 123.")) << cycle[1];
    EXPECT_TRUE(cycle[1].ends_with(" m from the reference, beyond 100.00 m")) << cycle[1];
    EXPECT_NEAR(std::stod(property(cycle, "horizontal_error_m")), 123.4, 0.5);
    EXPECT_EQ(property(cycle, "coarse_fixes"), "0");
}

TEST(SatprobeTtffAccuracyOptions, BadValuesAreRefusedWithOneLine) {
    IsolatedHome home;
    const QStringList bad[] = {
        {"--accuracy", "0", "--reference", kTruePosition},
        {"--accuracy", "ten", "--reference", kTruePosition},
        {"--reference", "95.0,37.6,150"},
        {"--reference", "55.7,37.6"},
        {"--criterion", "95:20:0"},
        {"--criterion", "95:20:x"},
        // No reference at all: without the full transfer there is no assistance position.
        {"--accuracy", "50"},
    };
    for (const QStringList& options : bad) {
        const SatprobeRun run =
            runSatprobe(QStringList{"ttff", "--mode", "none", "--port", "/dev/null"} + options, home.environment());
        EXPECT_TRUE(refusedWithOneLine(run)) << options.join(' ').toStdString();
    }
}

}  // namespace

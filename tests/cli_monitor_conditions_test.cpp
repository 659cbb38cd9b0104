// `satprobe monitor` as a check: over a recording and over RTKLIB's caster (str2str), conditions
// that the stream meets end the run with status 0, and each one it does not meet is one line on
// stderr with status 1; the JUnit report read back holds one case per condition, failed exactly
// where the run said so. Conditions that cannot be judged or are written wrongly are refused.
#include "cli/RtcmFrames.h"
#include "cli/Satprobe.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"
#include "support/Str2strCaster.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// A type that none of the recorded streams carries (GLONASS code-phase biases).
const char* const kAbsentType = "1230";

// Each test case of a JUnit report by name: failed or not.
std::map<std::string, bool> junitCases(const QString& path) {
    QFile file(path);
    std::map<std::string, bool> cases;
    if (!file.open(QIODevice::ReadOnly)) return cases;
    QXmlStreamReader xml(&file);
    std::string current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("testcase")) {
            current = xml.attributes().value(QLatin1String("name")).toString().toStdString();
            cases[current] = false;
        } else if (xml.name() == QLatin1String("failure")) {
            cases[current] = true;
        }
    }
    return xml.hasError() ? std::map<std::string, bool>{} : cases;
}

// The conditions named in the run's "unmet" lines on stderr.
std::set<std::string> unmetLines(const std::string& err) {
    std::set<std::string> names;
    std::istringstream lines(err);
    const std::string prefix = "satprobe monitor: unmet: ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            names.insert(line.substr(prefix.size(), line.find(": ", prefix.size()) - prefix.size()));
    return names;
}

// The failed cases of a report.
std::set<std::string> failed(const std::map<std::string, bool>& cases) {
    std::set<std::string> names;
    for (const auto& [name, failure] : cases)
        if (failure) names.insert(name);
    return names;
}

TEST(MonitorConditionsOverARecording, MetAndUnmetConditionsGiveTheStatusTheLinesAndTheReport) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const auto reports = gpsdecodeReports(path);
    if (!reports) GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
    std::set<int> types;
    for (const QJsonObject& report : *reports) types.insert(report["type"].toInt());
    ASSERT_FALSE(types.empty());
    ASSERT_EQ(types.count(std::stoi(kAbsentType)), 0u);
    QString present;
    for (const int type : types) present += (present.isEmpty() ? "" : ",") + QString::number(type);
    const QString first = QString::number(*types.begin());

    struct Case {
        const char* what;
        QStringList conditions;
        std::set<std::string> unmet;
        int status;
    };
    const std::vector<Case> cases{
        {"every condition met", {"--expect", present, "--max-gap", "1000000", "--min-rate", first + ":0.001"}, {}, 0},
        {"an absent type, a gap and a rate unmet",
         {"--expect", present + "," + kAbsentType, "--max-gap", "0.1", "--min-rate", first + ":1000"},
         {std::string("expect ") + kAbsentType, "max-gap 0.1 s", "min-rate " + first.toStdString() + ":1000 Hz"},
         1},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.what);
        QTemporaryDir dir;
        const QString junit = dir.filePath(QStringLiteral("monitor.xml"));
        const SatprobeRun run = runSatprobe(
            QStringList{"monitor", "--file", QString::fromStdString(path.string()), "--json", "--junit", junit} +
            check.conditions);
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, check.status) << run.err;
        EXPECT_EQ(unmetLines(run.err), check.unmet) << run.err;
        const std::map<std::string, bool> report = junitCases(junit);
        // A case per expected type, one for the gap and one for the rate.
        EXPECT_EQ(report.size(), types.size() + check.unmet.count(std::string("expect ") + kAbsentType) + 2);
        EXPECT_EQ(failed(report), check.unmet);
    }
}

TEST(MonitorConditionsOverARecording, ConditionsThatCannotBeJudgedOrAreMiswrittenAreRefused) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const QString file = QString::fromStdString(path.string());
    const std::vector<QStringList> refused{
        {"--max-latency", "5"},     // a recording has no latency
        {"--junit", "report.xml"},  // nothing to report
        {"--expect", "1077,"},      // an empty item
        {"--expect", "01077"},      // not as the table writes it
        {"--expect", "2/64"},       // RTCM 2 has types 1 to 63
        {"--min-rate", "1077"},     // no rate
        {"--min-rate", "1077:0"},   // a rate that any stream meets
        {"--max-gap", "0"},         // shorter than the stream clock's step
        {"--no-time"},              // no JSON lines to leave it out of
    };
    for (const QStringList& options : refused) {
        SCOPED_TRACE(options.join(' ').toStdString());
        EXPECT_TRUE(refusedWithOneLine(runSatprobe(QStringList{"monitor", "--file", file} + options)));
    }
}

TEST(MonitorConditionsOverAStr2strCaster, ATypeServedIsMetAndOneNeverServedIsNot) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm4_GMSD7_transcoded.rtcm3");
    const std::vector<QByteArray> frames = rtcm3Frames(readFileBytes(path));
    ASSERT_GE(frames.size(), 10u);
    const QString served = QString::number(rtcm3Type(frames[0]));
    Str2strCaster caster;
    if (!caster.start()) GTEST_SKIP() << caster.problem;
    const QString target = QStringLiteral("user:pass@127.0.0.1:%1/MNT").arg(caster.port);
    for (const bool withAbsent : {false, true}) {
        SCOPED_TRACE(withAbsent ? "with a type never served" : "served types only");
        QTemporaryDir dir;
        const QString junit = dir.filePath(QStringLiteral("monitor.xml"));
        SatprobeProcess monitor({"monitor", target, "--duration", "2", "--expect",
                                 withAbsent ? served + "," + kAbsentType : served, "--max-gap", "10", "--junit",
                                 junit});
        // The caster serves a frame every 50 ms for as long as the run goes on.
        for (std::size_t i = 0; monitor.running(); ++i) {
            caster.serve(frames[i % frames.size()]);
            QTest::qWait(50);
        }
        const SatprobeRun run = monitor.finish();
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, withAbsent ? 1 : 0) << run.err;
        const std::set<std::string> unmet =
            withAbsent ? std::set<std::string>{std::string("expect ") + kAbsentType} : std::set<std::string>{};
        EXPECT_EQ(unmetLines(run.err), unmet) << run.err;
        const std::map<std::string, bool> report = junitCases(junit);
        EXPECT_EQ(report.size(), withAbsent ? 3u : 2u);
        EXPECT_EQ(report.count("expect " + served.toStdString()), 1u);
        EXPECT_EQ(failed(report), unmet);
    }
}

}  // namespace

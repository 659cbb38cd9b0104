// `satprobe monitor --file` over every recorded stream: its JSON lines, read back with Python's
// json module, are the messages gpsd's gpsdecode finds in the same file, with the same types,
// lengths, station ids and positions; its tables count what gpsdecode counts and show the
// station gpsdecode reads; with --every the tables come at each multiple of the period of
// stream time.
#include "cli/GpsdecodeJson.h"
#include "cli/Satprobe.h"
#include "monitor/MonitorText.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// The lines of `text` from the one after `from` up to the one before `to`.
std::vector<std::string> section(const std::string& text, const std::string& from, const std::string& to) {
    std::istringstream lines(text);
    std::vector<std::string> out;
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line == to && inside) break;
        if (inside) out.push_back(line);
        if (line == from) inside = true;
    }
    return out;
}

class EveryStream : public testing::TestWithParam<const char*> {};

TEST_P(EveryStream, JsonLinesAreTheMessagesGpsdecodeFinds) {
    REQUIRE_SHARED_DATA(path, GetParam());
    if (QStandardPaths::findExecutable(QStringLiteral("gpsdecode")).isEmpty())
        GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
    const SatprobeRun run = runSatprobe({"monitor", "--file", QString::fromStdString(path.string()), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(jsonMatchesGpsdecode(run.out, gpsdecodeLines(path)));
}

TEST_P(EveryStream, TablesCountWhatGpsdecodeFindsAndShowItsStation) {
    REQUIRE_SHARED_DATA(path, GetParam());
    const auto reports = gpsdecodeReports(path);
    if (!reports) GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
    const SatprobeRun run = runSatprobe({"monitor", "--file", QString::fromStdString(path.string())});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, long> counted;
    for (const QJsonObject& report : *reports) {
        const int type = report["type"].toInt();
        ++counted[report["class"].toString() == QStringLiteral("RTCM2") ? "2/" + std::to_string(type)
                                                                        : std::to_string(type)];
    }
    std::map<std::string, long> shown;
    for (const std::string& row : section(run.out, "Messages", "Satellites")) {
        std::istringstream cells(row);
        std::string type;
        cells >> type;
        if (type == kMessageColumnTitles[0]) continue;
        // The count is the first cell after the name, which may hold spaces: the fifth cell from the end.
        std::vector<std::string> words;
        for (std::string word; cells >> word;) words.push_back(word);
        ASSERT_GE(words.size(), 6u) << row;
        shown[type] = std::stol(words[words.size() - 5]);
    }
    // gpsdecode may pass over a few RTCM 2 messages before it finds the word sync.
    ASSERT_EQ(shown.size(), counted.size()) << run.out;
    for (const auto& [type, count] : counted) {
        EXPECT_GE(shown[type], count) << type;
        EXPECT_LE(shown[type], count + (type.rfind("2/", 0) == 0 ? 3 : 0)) << type;
    }
    // The station of the last position message (1005, 1006, RTCM 2 type 3) gpsdecode read.
    const std::vector<std::string> station = section(run.out, "Station", "Stream");
    for (auto report = reports->rbegin(); report != reports->rend(); ++report) {
        const int type = (*report)["type"].toInt();
        const bool rtcm2 = (*report)["class"].toString() == QStringLiteral("RTCM2");
        if (rtcm2 ? type != 3 : type != 1005 && type != 1006) continue;
        const int decimals = rtcm2 ? 2 : 4;
        for (const char* axis : {"x", "y", "z"}) {
            const std::string value = fixed((*report)[QLatin1String(axis)].toDouble(), decimals);
            const bool found = std::any_of(station.begin(), station.end(), [&](const std::string& line) {
                return line.rfind("  " + std::string(1, static_cast<char>(std::toupper(*axis))) + " " + value, 0) == 0;
            });
            EXPECT_TRUE(found) << axis << " " << value << "\n" << run.out;
        }
        EXPECT_NE(std::find(station.begin(), station.end(), "  ID " + std::to_string((*report)["station_id"].toInt())),
                  station.end());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, EveryStream, testing::ValuesIn(allRecordedStreams()));

// The titles of the tables a run printed, in order.
std::vector<std::string> titles(const std::string& out) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("== ", 0) == 0) found.push_back(line.substr(3));
    return found;
}

double streamSeconds(const std::string& title) { return std::stod(title.substr(std::string("Stream time ").size())); }

TEST(MonitorEvery, TablesComeAtEachMultipleOfThePeriodAndAtTheEnd) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    for (const int every : {7, 30}) {
        const SatprobeRun run = runSatprobe(
            {"monitor", "--file", QString::fromStdString(path.string()), "--every", QString::number(every)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> found = titles(run.out);
        ASSERT_GE(found.size(), 2u) << run.out;
        const double end = streamSeconds(found.back());
        EXPECT_NE(found.back().find(", end of "), std::string::npos);
        ASSERT_EQ(found.size() - 1, static_cast<std::size_t>(end / every)) << run.out;
        for (std::size_t i = 0; i + 1 < found.size(); ++i)
            EXPECT_EQ(found[i], "Stream time " + fixed(static_cast<double>((i + 1) * every), 1) + " s");
    }
}

}  // namespace

// `satprobe monitor`'s sky over a recording with a station and broadcast orbits: the SKY line of
// --json --sky and the tables' sky both hold what the stream monitor's model (which the window's
// sky plot draws) places for the same stream, each satellite with the signals and strengths of
// the latest epoch; every satellite the station observed stands above its horizon.
#include "cli/Satprobe.h"
#include "cli/StreamClock.h"
#include "monitor/MonitorText.h"
#include "monitor/StreamMonitor.h"
#include "support/SharedData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Builds the expected sky by feeding the recording to a StreamMonitor inside the test, then
// compares it with two satprobe runs over the same file, one printing JSON and one printing
// tables. modelSky reduces the model to one Placed per satellite name, and both outputs are looked
// up by that name. Signal strengths are compared as text, so the JSON side is put together in the
// same format as the model's.
struct Placed {
    double azimuth = 0;
    double elevation = 0;
    bool observed = false;
    std::string strengthText;  // "L1 48.8 L2 42.8"
};

// What the model places for the whole stream, by satellite.
std::map<std::string, Placed> modelSky(const std::filesystem::path& path) {
    StreamClock clock(std::chrono::system_clock::now());
    StreamMonitor monitor(clock);
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    // The whole recording goes in before the model and the clock are read, so the result is the
    // state at the end of the stream.
    monitor.feed(bytes.data(), bytes.size());
    const StreamModel& model = monitor.model();
    std::map<std::string, Placed> placed;
    // Without a station position there is nothing to place satellites from; the empty map then
    // fails the caller's minimum of 4.
    if (!model.station().position) return placed;
    for (const StreamModel::SkySatellite& satellite : model.sky(*model.station().position, clock.utcNow())) {
        Placed& entry = placed[satellite.satellite];
        // The empty last member resets the text, so a satellite listed twice would start afresh
        // instead of gathering its signals twice.
        entry = {satellite.azimuth, satellite.elevation, satellite.observed, {}};
        for (const StreamModel::SatelliteStrengths& strengths : model.signalStrengths(satellite.constellation)) {
            // The strengths come for a whole constellation, so the other satellites are passed
            // over.
            if (strengths.satellite != satellite.satellite) continue;
            for (const StreamModel::SignalStrength& strength : strengths.strengths)
                entry.strengthText +=
                    (entry.strengthText.empty() ? "" : " ") + strength.code + " " + fixed(strength.dbHz, 1);
        }
    }
    return placed;
}

TEST(MonitorSky, TheSkyLineAndTheTablesHoldWhatTheModelPlaces) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::map<std::string, Placed> expected = modelSky(path);
    ASSERT_GE(expected.size(), 4u) << "the stream's station and orbits place too few satellites";
    const QString file = QString::fromStdString(path.string());

    const SatprobeRun json = runSatprobe({"monitor", "--file", file, "--json", "--sky", "--no-time"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::istringstream lines(json.out);
    QJsonObject sky;
    for (std::string line; std::getline(lines, line);) {
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        // A later SKY line replaces an earlier one, as the model was read at the end of the
        // stream. With no such line the object stays empty and the size check below fails.
        if (object["class"].toString() == QStringLiteral("SKY")) sky = object;
    }
    const QJsonArray satellites = sky["satellites"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(satellites.size()), expected.size())
        << json.out.substr(json.out.rfind("{\"class\":\"SKY\""));
    for (const QJsonValue& value : satellites) {
        const QJsonObject satellite = value.toObject();
        const std::string name = satellite["sat"].toString().toStdString();
        // Checked before at(), which throws on an unknown name.
        ASSERT_EQ(expected.count(name), 1u) << name;
        const Placed& model = expected.at(name);
        // Leaves room for rounding to one decimal, at most 0.05 off, plus a little for floating
        // point: 123.46 written as 123.5 differs by 0.04.
        EXPECT_NEAR(satellite["az"].toDouble(), model.azimuth, 0.051) << name;
        EXPECT_NEAR(satellite["el"].toDouble(), model.elevation, 0.051) << name;
        EXPECT_EQ(satellite["observed"].toBool(), model.observed) << name;
        std::string strengthText;
        // Signals without a "cnr" are skipped, and the order of the rest counts, since the joined
        // text must equal the model's.
        for (const QJsonValue& signal : satellite["signals"].toArray())
            if (signal.toObject().contains(QStringLiteral("cnr")))
                strengthText += (strengthText.empty() ? "" : " ") + signal.toObject()["code"].toString().toStdString() +
                                " " + fixed(signal.toObject()["cnr"].toDouble(), 1);
        EXPECT_EQ(strengthText, model.strengthText) << name;
        // The station saw it, so it stands above the station's horizon (a little refraction aside).
        if (model.observed) {
            EXPECT_GT(model.elevation, -1.0) << name;
        }
    }

    const SatprobeRun tables = runSatprobe({"monitor", "--file", file});
    ASSERT_EQ(tables.exitCode, 0) << tables.err;
    std::istringstream text(tables.out);
    std::size_t rows = 0;
    bool inside = false;
    for (std::string line; std::getline(text, line);) {
        // The order of the three tests in this loop matters: the closing title is recognised
        // before a row would be parsed, and the opening title only after, so neither is read as a
        // satellite. The line starting with "  Sat " is the column heading.
        if (line == "Station") inside = false;
        if (inside && line.rfind("  Sat ", 0) != 0) {
            std::istringstream cells(line);
            std::string name, rest;
            double azimuth = 0, elevation = 0;
            cells >> name >> azimuth >> elevation;
            ASSERT_EQ(expected.count(name), 1u) << line;
            // Both sides are rounded to one decimal and compared as text: a cell of 45.3 matches a
            // model value of 45.27.
            EXPECT_EQ(fixed(azimuth, 1), fixed(expected.at(name).azimuth, 1)) << line;
            EXPECT_EQ(fixed(elevation, 1), fixed(expected.at(name).elevation, 1)) << line;
            // Takes what is left of the row after the three cells, where the words "not observed"
            // may stand.
            std::getline(cells, rest);
            // Both sides are booleans, so the words must be absent for an observed satellite and
            // present for any other.
            EXPECT_EQ(rest.find("not observed") == std::string::npos, expected.at(name).observed) << line;
            ++rows;
        }
        if (line == "Sky from the station") inside = true;
    }
    // The lookups above catch unknown satellites; this count catches missing rows, and also a
    // table that was never found, for which the loop would check nothing.
    EXPECT_EQ(rows, expected.size()) << tables.out;
}

}  // namespace

// Signal strengths of the stream monitor against independent decoders of the same messages:
// gpsd's gpsdecode for the L1/L2 carrier-to-noise densities of 1004 and 1012, RTKLIB's convbin
// (the RINEX S observables) for those of MSM4 and MSM7. After every observation message the
// model's latest epoch must hold exactly the values the peer decoded from that message.
#include "monitor/MonitorTestFeed.h"
#include "rtk/Rtcm3TestFrames.h"
#include "rtk/GpsdecodedFrames.h"
#include "support/Gpsdecode.h"
#include "support/ManualClock.h"
#include "support/SharedData.h"

#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace monitortest;
using rtktest::RecordedFrame;
using rtktest::splitFrames;

// (satellite, signal code) -> dB-Hz
using Strengths = std::map<std::pair<std::string, std::string>, double>;

Strengths strengthsOf(const StreamModel& model, Constellation constellation) {
    Strengths out;
    for (const StreamModel::SatelliteStrengths& satellite : model.signalStrengths(constellation))
        for (const StreamModel::SignalStrength& signal : satellite.strengths) {
            // The band is the carrier's digit in the code ("1C", "L2"); an unnamed signal has none.
            const char digit = signal.code[0] == 'L' ? signal.code[1] : signal.code[0];
            EXPECT_EQ(signal.band, signal.code[0] == '?' ? 0 : digit - '0')
                << satellite.satellite << " " << signal.code;
            out[{satellite.satellite, signal.code}] = signal.dbHz;
        }
    return out;
}

void expectSameStrengths(const Strengths& shown, const Strengths& expected, double tolerance) {
    ASSERT_EQ(shown.size(), expected.size());
    for (const auto& [key, value] : expected) {
        const auto found = shown.find(key);
        ASSERT_NE(found, shown.end()) << key.first << " " << key.second;
        EXPECT_NEAR(found->second, value, tolerance) << key.first << " " << key.second;
    }
}

// ---- 1004 and 1012 against gpsdecode ----

class LegacyStream : public testing::TestWithParam<const char*> {};

TEST_P(LegacyStream, L1AndL2StrengthsAreGpsdecodesAfterEveryMessage) {
    REQUIRE_GPSDECODED_FRAMES(frames, data, reports, GetParam());

    ManualClock clock;
    StreamMonitor monitor(clock);
    int checked = 0, values = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        feedFixed(monitor, data, 256, frames[k].offset, frames[k].offset + frames[k].size);
        const QJsonObject& report = (*reports)[k];
        const int type = report["type"].toInt();
        if (type != 1004 && type != 1012) continue;
        SCOPED_TRACE(testing::Message() << "frame " << k << ", type " << type);
        const char letter = type == 1004 ? 'G' : 'R';
        Strengths expected;
        for (const QJsonValue& value : report["satellites"].toArray()) {
            const QJsonObject satellite = value.toObject();
            char name[8];
            std::snprintf(name, sizeof name, "%c%02d", letter, satellite["ident"].toInt());
            for (const char* band : {"L1", "L2"}) {
                const double cnr = satellite[QLatin1String(band)].toObject()["CNR"].toDouble();
                if (cnr > 0) expected[{name, band}] = cnr;
            }
        }
        values += static_cast<int>(expected.size());
        expectSameStrengths(strengthsOf(monitor.model(), type == 1004 ? Constellation::GPS : Constellation::GLONASS),
                            expected, 1e-9);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(values, checked);
}

INSTANTIATE_TEST_SUITE_P(SharedData, LegacyStream,
                         testing::Values("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "rtcm3_bndm_legacy.rtcm3",
                                         "rtcm3_usno_resync_14badframes.rtcm3"));

// ---- MSM against RTKLIB's convbin ----

struct MsmFrame {
    std::size_t frame;
    Constellation constellation;
};

std::optional<Constellation> msmConstellation(int type) {
    static const std::map<int, Constellation> families{{1070, Constellation::GPS},     {1080, Constellation::GLONASS},
                                                       {1090, Constellation::Galileo}, {1100, Constellation::SBAS},
                                                       {1110, Constellation::QZSS},    {1120, Constellation::BeiDou}};
    const auto family = families.find(type / 10 * 10);
    if (family == families.end() || type % 10 < 1 || type % 10 > 7) return std::nullopt;
    return family->second;
}

// The stream's MSM frames of one constellation, each with its "multiple message" bit cleared
// and its CRC recomputed, so that RTKLIB writes every message as an epoch of its own, in
// stream order (one constellation at a time: RTKLIB drops an epoch older than the one before,
// and GLONASS's day of week may not agree with the GPS week it is given).
std::vector<std::uint8_t> msmFramesAsOwnEpochs(const std::vector<std::uint8_t>& data,
                                               const std::vector<RecordedFrame>& frames, Constellation constellation) {
    std::vector<std::uint8_t> out;
    for (const RecordedFrame& frame : frames) {
        if (msmConstellation(frame.type) != constellation) continue;
        std::vector<std::uint8_t> bytes(data.begin() + static_cast<long>(frame.offset),
                                        data.begin() + static_cast<long>(frame.offset + frame.size));
        rtktest::markLastOfEpoch(bytes);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The S observables of every epoch of a RINEX 3 observation file, in file order.
std::vector<Strengths> rinexStrengths(const std::string& text) {
    std::istringstream in(text);
    std::map<char, std::vector<std::string>> types;
    std::string line;
    char lastSystem = 0;
    while (std::getline(in, line) && line.find("END OF HEADER") == std::string::npos) {
        if (line.size() < 80 || line.compare(60, 19, "SYS / # / OBS TYPES") != 0) continue;
        if (line[0] != ' ') lastSystem = line[0];
        for (std::size_t at = 7; at + 3 <= 58; at += 4)
            if (line[at] != ' ') types[lastSystem].push_back(line.substr(at, 3));
    }
    std::vector<Strengths> epochs;
    while (std::getline(in, line)) {
        if (line.starts_with(">")) {
            epochs.emplace_back();
            continue;
        }
        if (epochs.empty() || line.size() < 3) continue;
        const std::string satellite = line.substr(0, 3);
        const std::vector<std::string>& observables = types[line[0]];
        for (std::size_t i = 0; i < observables.size(); ++i) {
            const std::size_t at = 3 + 16 * i;
            if (observables[i][0] != 'S' || at + 14 > line.size()) continue;
            const std::string field = line.substr(at, 14);
            if (field.find_first_not_of(' ') == std::string::npos) continue;
            const double value = std::stod(field);
            if (value > 0) epochs.back()[{satellite, observables[i].substr(1)}] = value;
        }
    }
    return epochs;
}

std::optional<std::string> convbinRinex(const std::vector<std::uint8_t>& stream, const QTemporaryDir& folder) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("convbin"));
    if (program.isEmpty()) return std::nullopt;
    const QString input = folder.filePath(QStringLiteral("msm.rtcm3"));
    const QString output = folder.filePath(QStringLiteral("msm.obs"));
    std::ofstream(input.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    QProcess process;
    process.start(program,
                  {QStringLiteral("-r"), QStringLiteral("rtcm3"), QStringLiteral("-tr"), QStringLiteral("2012/10/14"),
                   QStringLiteral("0:0:0"), QStringLiteral("-v"), QStringLiteral("3.03"), QStringLiteral("-f"),
                   QStringLiteral("5"), QStringLiteral("-os"), QStringLiteral("-o"), output, input});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::nullopt;
    std::ifstream file(output.toStdString());
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class MsmStream : public testing::TestWithParam<const char*> {};

TEST_P(MsmStream, StrengthsAreRtklibsAfterEveryMessage) {
    REQUIRE_SHARED_DATA(path, GetParam());
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const std::vector<RecordedFrame> frames = splitFrames(data);
    QTemporaryDir folder;
    std::map<Constellation, std::vector<Strengths>> epochs;
    for (const RecordedFrame& frame : frames) {
        const auto constellation = msmConstellation(frame.type);
        if (!constellation || epochs.contains(*constellation)) continue;
        const auto rinex = convbinRinex(msmFramesAsOwnEpochs(data, frames, *constellation), folder);
        if (!rinex) GTEST_SKIP() << "convbin (Debian rtklib) is not installed or failed";
        epochs[*constellation] = rinexStrengths(*rinex);
        // Of the transcoded MSM4 capture RTKLIB 2.4.3 writes only BeiDou epochs: the other
        // constellations have nothing to compare with there (the MSM7 original covers them).
        if (epochs[*constellation].empty())
            std::printf("%s: RTKLIB decodes no %s MSM\n", GetParam(), constellationName(*constellation));
    }
    ASSERT_GE(std::count_if(epochs.begin(), epochs.end(), [](const auto& entry) { return !entry.second.empty(); }), 1);

    ManualClock clock;
    StreamMonitor monitor(clock);
    std::map<Constellation, std::size_t> next;
    int values = 0;
    for (const RecordedFrame& frame : frames) {
        feedFixed(monitor, data, 256, frame.offset, frame.offset + frame.size);
        const auto constellation = msmConstellation(frame.type);
        if (!constellation) continue;
        if (epochs[*constellation].empty()) continue;
        const std::size_t epoch = next[*constellation]++;
        SCOPED_TRACE(testing::Message() << constellationName(*constellation) << " message " << epoch << ", type "
                                        << frame.type);
        ASSERT_LT(epoch, epochs[*constellation].size());
        // The streams send one message per constellation and epoch, so the model's latest epoch
        // of the constellation is this message's.
        const Strengths shown = strengthsOf(monitor.model(), *constellation);
        const Strengths& expected = epochs[*constellation][epoch];
        // RTKLIB keeps one signal per band where a satellite sends two of one band, and none of
        // a signal it has no name for; every value it writes is the model's, and the model
        // shows the same satellites.
        for (const auto& [key, value] : expected) {
            const auto found = shown.find(key);
            ASSERT_NE(found, shown.end()) << key.first << " " << key.second;
            // RINEX writes three decimals.
            EXPECT_NEAR(found->second, value, 0.001) << key.first << " " << key.second;
            ++values;
        }
        std::set<std::string> satellitesShown, satellitesExpected;
        for (const auto& entry : shown) satellitesShown.insert(entry.first.first);
        for (const auto& entry : expected) satellitesExpected.insert(entry.first.first);
        EXPECT_EQ(satellitesShown, satellitesExpected);
    }
    for (const auto& [constellation, list] : epochs)
        EXPECT_EQ(next[constellation], list.size()) << constellationName(constellation);
    EXPECT_GT(values, 500);
}

INSTANTIATE_TEST_SUITE_P(SharedData, MsmStream,
                         testing::Values("rtcm3_msm7_GMSD7_first190k.rtcm3", "rtcm3_msm4_GMSD7_transcoded.rtcm3",
                                         "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3"));

// MSM1-3 carry no strengths: a stream's satellites are shown, their strengths are not.
TEST(MsmStrength, MessagesWithoutStrengthsShowNone) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    for (const RecordedFrame& frame : splitFrames(data)) {
        if (frame.type != 1077) continue;
        // The same 1077 relabelled as 1073 (the MSM3 layout is shorter, so the message stays
        // long enough for it): satellites, but no strength.
        std::vector<std::uint8_t> bytes(data.begin() + static_cast<long>(frame.offset),
                                        data.begin() + static_cast<long>(frame.offset + frame.size));
        bytes[4] = static_cast<std::uint8_t>((bytes[4] & 0x0F) | (0x431 & 0xF) << 4);
        const std::uint32_t crc = rtktest::bitwiseCrc24q(bytes.data(), bytes.size() - 3);
        bytes[bytes.size() - 3] = static_cast<std::uint8_t>(crc >> 16);
        bytes[bytes.size() - 2] = static_cast<std::uint8_t>(crc >> 8);
        bytes[bytes.size() - 1] = static_cast<std::uint8_t>(crc);
        ManualClock clock;
        StreamMonitor monitor(clock);
        monitor.feed(bytes.data(), bytes.size());
        ASSERT_EQ(monitor.model().rows().size(), 1u);
        EXPECT_EQ(monitor.model().rows()[0].type, 1073);
        EXPECT_FALSE(monitor.model().satellites(Constellation::GPS).empty());
        EXPECT_TRUE(monitor.model().signalStrengths(Constellation::GPS).empty());
        return;
    }
    FAIL() << "no 1077 in the stream";
}

}  // namespace

// The stream monitor's sky against RTKLIB on the same recorded streams: convbin turns a stream
// into RINEX observations and navigation data, rnx2rtkp's solution status (-y 2) gives every
// used satellite's azimuth and elevation at each epoch (to a tenth of a degree). Fed the
// stream up to the end of an epoch, the model must place each of those satellites within
// 0.1 degree, seen from the position RTKLIB solved for that epoch. GPS, GLONASS (Runge-Kutta)
// and Galileo orbits are covered (RTKLIB solves the GPS-dated 1019s of the GLONASS capture and
// the GLONASS of GMSD7 with no satellite); the streams carry no BeiDou ephemeris.
#include "monitor/KeplerOrbit.h"
#include "monitor/LookAngles.h"
#include "monitor/MonitorTestFeed.h"
#include "rtk/Rtcm3TestFrames.h"
#include "support/ManualClock.h"
#include "support/SharedData.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using rtktest::RecordedFrame;
using rtktest::splitFrames;

struct RtklibSatellite {
    double azimuth, elevation;
};

struct RtklibEpoch {
    Ecef position;
    std::map<std::string, RtklibSatellite> satellites;
};

Ecef ecefFrom(double latitudeDeg, double longitudeDeg, double height) {
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2 - f);
    const double lat = latitudeDeg * M_PI / 180.0, lon = longitudeDeg * M_PI / 180.0;
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + height) * std::cos(lat) * std::cos(lon), (n + height) * std::cos(lat) * std::sin(lon),
            (n * (1 - e2) + height) * std::sin(lat)};
}

std::string readText(const QString& path) {
    std::ifstream file(path.toStdString());
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// RTKLIB's epochs by GPS second of the week: the solution's position and the satellites' angles.
std::optional<std::map<long, RtklibEpoch>> rtklibSky(const std::vector<std::uint8_t>& stream, const char* date,
                                                     const QTemporaryDir& folder) {
    const QString convbin = QStandardPaths::findExecutable(QStringLiteral("convbin"));
    const QString rnx2rtkp = QStandardPaths::findExecutable(QStringLiteral("rnx2rtkp"));
    if (convbin.isEmpty() || rnx2rtkp.isEmpty()) return std::nullopt;
    const QString input = folder.filePath(QStringLiteral("stream.rtcm3"));
    const QString obs = folder.filePath(QStringLiteral("stream.obs")),
                  nav = folder.filePath(QStringLiteral("stream.nav"));
    const QString pos = folder.filePath(QStringLiteral("stream.pos"));
    std::ofstream(input.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    if (!run(convbin, {QStringLiteral("-r"), QStringLiteral("rtcm3"), QStringLiteral("-tr"), QString::fromLatin1(date),
                       QStringLiteral("0:0:0"), QStringLiteral("-v"), QStringLiteral("3.03"), QStringLiteral("-o"), obs,
                       QStringLiteral("-n"), nav, input}))
        return std::nullopt;
    if (!run(rnx2rtkp, {QStringLiteral("-p"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("2"),
                        QStringLiteral("-sys"), QStringLiteral("G,R,E,J,C"), QStringLiteral("-o"), pos, obs, nav}))
        return std::nullopt;

    std::map<long, RtklibEpoch> epochs;
    std::istringstream solutions(readText(pos));
    for (std::string line; std::getline(solutions, line);) {
        if (line.empty() || line[0] == '%') continue;
        std::istringstream fields(line);
        int week = 0;
        double tow = 0, lat = 0, lon = 0, height = 0;
        if (fields >> week >> tow >> lat >> lon >> height)
            epochs[std::lround(tow)].position = ecefFrom(lat, lon, height);
    }
    std::istringstream status(readText(pos + QStringLiteral(".stat")));
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("$SAT,")) continue;
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() < 7) continue;
        epochs[std::lround(std::stod(f[2]))].satellites[f[3]] = {std::stod(f[5]), std::stod(f[6])};
    }
    return epochs;
}

// The GPS-time epoch stamp (ms of the week) of a GPS, Galileo or QZSS observation frame.
std::optional<long> gpsScaleStamp(const std::vector<std::uint8_t>& data, const RecordedFrame& frame) {
    const int family = frame.type / 10 * 10;
    const bool msm =
        (family == 1070 || family == 1090 || family == 1110) && frame.type % 10 >= 1 && frame.type % 10 <= 7;
    if (!msm && (frame.type < 1001 || frame.type > 1004)) return std::nullopt;
    // The 30-bit stamp follows the 12-bit type and the 12-bit station.
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | data[frame.offset + 3 + static_cast<std::size_t>(i)];
    return static_cast<long>((bits >> (64 - 24 - 30)) & 0x3FFFFFFFu);
}

struct SkyCase {
    const char* file;
    const char* date;  // when it was recorded, for RTKLIB's week
    // GMSD7 sends each epoch as 1077, 1087, 1117, 1127, the BeiDou one stamped so that RTKLIB
    // starts a new epoch and drops the others: RTKLIB gets the stream without BeiDou, each
    // epoch's last message marked as the last.
    bool withoutBeiDou;
    std::size_t minimumChecks;
    const char* systems;  // those RTKLIB solves with, each of which must be compared
};

std::vector<std::uint8_t> forRtklib(const std::vector<std::uint8_t>& data, const std::vector<RecordedFrame>& frames,
                                    bool withoutBeiDou) {
    if (!withoutBeiDou) return data;
    std::vector<RecordedFrame> kept;
    for (const RecordedFrame& frame : frames)
        if (frame.type / 10 != 112) kept.push_back(frame);
    std::vector<std::uint8_t> out;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        std::vector<std::uint8_t> bytes(data.begin() + static_cast<long>(kept[k].offset),
                                        data.begin() + static_cast<long>(kept[k].offset + kept[k].size));
        const bool msm = kept[k].type >= 1071 && kept[k].type <= 1117;
        const bool lastOfEpoch = k + 1 == kept.size() || kept[k + 1].type / 10 == 107;
        if (msm && lastOfEpoch) rtktest::markLastOfEpoch(bytes);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

class SkyAgainstRtklib : public testing::TestWithParam<SkyCase> {};

TEST_P(SkyAgainstRtklib, AzimuthAndElevationAgreeWithinATenthOfADegree) {
    const SkyCase& c = GetParam();
    REQUIRE_SHARED_DATA(path, c.file);
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const std::vector<RecordedFrame> frames = splitFrames(data);
    QTemporaryDir folder;
    const auto rtklib = rtklibSky(forRtklib(data, frames, c.withoutBeiDou), c.date, folder);
    if (!rtklib) GTEST_SKIP() << "convbin or rnx2rtkp (Debian rtklib) is not installed or failed";

    ManualClock clock;
    StreamMonitor monitor(clock);
    std::optional<long> epoch;
    std::size_t checks = 0;
    std::map<char, std::size_t> perSystem;
    // Compares the model's sky with RTKLIB's at the epoch just completed.
    auto compare = [&] {
        if (!epoch) return;
        const auto found = rtklib->find(std::lround(static_cast<double>(*epoch) / 1000.0));
        if (found == rtklib->end() || found->second.satellites.empty()) return;
        std::map<std::string, StreamModel::SkySatellite> sky;
        for (const auto& s : monitor.model().sky(found->second.position, clock.utcNow())) sky[s.satellite] = s;
        for (const auto& [name, expected] : found->second.satellites) {
            SCOPED_TRACE(testing::Message() << "epoch " << *epoch << " ms, " << name);
            const auto ours = sky.find(name);
            // RTKLIB reads the whole file's ephemerides first; the monitor has those that came.
            if (ours == sky.end()) {
                static const std::map<char, Constellation> systems{{'G', Constellation::GPS},
                                                                   {'R', Constellation::GLONASS},
                                                                   {'E', Constellation::Galileo},
                                                                   {'J', Constellation::QZSS},
                                                                   {'C', Constellation::BeiDou}};
                EXPECT_EQ(monitor.model().ephemerides(systems.at(name[0])).find(name), std::string::npos)
                    << "an ephemeris that came gives no orbit";
                continue;
            }
            EXPECT_TRUE(ours->second.observed);
            double azimuth = std::abs(ours->second.azimuth - expected.azimuth);
            azimuth = std::min(azimuth, 360.0 - azimuth);
            EXPECT_LE(azimuth, 0.1) << ours->second.azimuth << " against " << expected.azimuth;
            EXPECT_NEAR(ours->second.elevation, expected.elevation, 0.1);
            ++checks;
            ++perSystem[name[0]];
        }
    };
    std::size_t fed = 0;
    for (const RecordedFrame& frame : frames) {
        const auto stamp = gpsScaleStamp(data, frame);
        if (stamp && stamp != epoch) {
            compare();
            epoch = stamp;
        }
        monitor.feed(data.data() + fed, frame.offset + frame.size - fed);
        fed = frame.offset + frame.size;
    }
    compare();
    for (const auto& [system, count] : perSystem) std::printf("%s: %c %zu\n", c.file, system, count);
    EXPECT_GE(checks, c.minimumChecks);
    for (const char* system = c.systems; *system; ++system) EXPECT_GT(perSystem[*system], 5u) << *system;
}

INSTANTIATE_TEST_SUITE_P(
    SharedData, SkyAgainstRtklib,
    testing::Values(SkyCase{"rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "2012/10/12", false, 500, "R"},
                    SkyCase{"rtcm3_msm7_GMSD7_first190k.rtcm3", "2012/10/14", true, 150, "G"},
                    SkyCase{"rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3", "2016/04/13", false, 150, "GRE"}),
    [](const testing::TestParamInfo<SkyCase>& info) {
        return std::string(info.param.systems) + std::to_string(info.index);
    });

// The orbit and look-angle rules on cases known without a peer: a satellite straight above a
// station on the equator is at 90 degrees; a circular orbit's radius is its semi-major axis and
// its node lies where the elements put it.
TEST(Orbits, KnownGeometry) {
    const Ecef station{6378137.0, 0, 0};
    EXPECT_NEAR(lookAngles(station, {26560000.0, 0, 0}).elevation, 90.0, 1e-9);
    const LookAngles north = lookAngles(station, {6378137.0, 0, 1000.0});
    EXPECT_NEAR(north.azimuth, 0.0, 1e-6);
    EXPECT_NEAR(north.elevation, 0.0, 1e-3);
    const LookAngles east = lookAngles(station, {6378137.0, 1000.0, 0});
    EXPECT_NEAR(east.azimuth, 90.0, 1e-6);

    KeplerEphemeris k;
    k.constellation = Constellation::Galileo;
    k.sqrtA = std::sqrt(29600000.0);
    k.toe = 0;
    const Ecef p = keplerPosition(k, 0);  // at the ascending node, on the x axis
    EXPECT_NEAR(p.x, 29600000.0, 1e-3);
    EXPECT_NEAR(p.y, 0.0, 1e-3);
    EXPECT_NEAR(p.z, 0.0, 1e-3);
    // A week later is the same reference time: the age wraps.
    EXPECT_NEAR(keplerAge(k, 604800.0 - 10.0), -10.0, 1e-9);
}

// A 1019 whose semi-major axis is zero places no satellite; the other orbits still do.
TEST(Orbits, AnOrbitWithoutSemiMajorAxisPlacesNothing) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    std::vector<std::uint8_t> data = readFileBytes(path);
    int damaged = 0;
    for (const RecordedFrame& frame : splitFrames(data)) {
        if (frame.type != 1019) continue;
        // sqrt(A) is message bits 256..287: frame bytes 35..38.
        for (std::size_t i = 35; i < 39; ++i) data[frame.offset + i] = 0;
        const std::uint32_t crc = rtktest::bitwiseCrc24q(&data[frame.offset], frame.size - 3);
        data[frame.offset + frame.size - 3] = static_cast<std::uint8_t>(crc >> 16);
        data[frame.offset + frame.size - 2] = static_cast<std::uint8_t>(crc >> 8);
        data[frame.offset + frame.size - 1] = static_cast<std::uint8_t>(crc);
        ++damaged;
    }
    ASSERT_GT(damaged, 0);
    ManualClock clock;
    StreamMonitor monitor(clock);
    monitor.feed(data.data(), data.size());
    EXPECT_FALSE(monitor.model().ephemerides(Constellation::GPS).empty());
    const auto sky = monitor.model().sky(ecefFrom(30.556, 131.016, 50), clock.utcNow());
    EXPECT_TRUE(
        std::none_of(sky.begin(), sky.end(), [](const auto& s) { return s.constellation == Constellation::GPS; }));
    EXPECT_TRUE(
        std::any_of(sky.begin(), sky.end(), [](const auto& s) { return s.constellation == Constellation::GLONASS; }));
}

}  // namespace

// The broadcast ephemerides read to their main fields: every 1019, 1020, 1042, 1044, 1045 and
// 1046 of the recordings against RTKLIB's convbin, which writes the same messages as RINEX; and
// messages too short for their fields, or of another type, read as nothing.
#include "rtcm/EphemerisMessage.h"
#include "rtcm/MsmSignalCodes.h"
#include "rtcm/RinexNavigation.h"
#include "rtk/Rtcm3TestFrames.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace {

using rtcmtest::RinexEphemeris;

// RINEX's system letter, the one the satellites' usual names begin with.
char rinexSystem(Constellation constellation) { return satelliteName(constellation, 1).front(); }

// Whether convbin's record is the same ephemeris: for the Keplerian ones, issue, reference
// times, health, orbit size and shape, and the week: RINEX writes the full week of toe, which
// RTKLIB moves by one from the broadcast (transmission) week when toe lies more than half a week
// from the stream's time; for GLONASS,
// health, frequency channel and the epoch tb names, in UTC.
bool sameEphemeris(const EphemerisMessage& ours, const RinexEphemeris& theirs) {
    if (theirs.system != rinexSystem(ours.constellation) || theirs.satellite != ours.satellite) return false;
    const int secondOfDay = theirs.hour * 3600 + theirs.minute * 60 + theirs.second;
    if (ours.constellation == Constellation::GLONASS) {
        if (theirs.values.size() < 11) return false;
        return static_cast<int>(theirs.values[6]) == ours.health &&
               static_cast<int>(theirs.values[10]) == ours.glonassChannel &&
               secondOfDay == (static_cast<int>(ours.toc) + 86400 - 3 * 3600) % 86400;
    }
    if (theirs.values.size() < 25) return false;
    return static_cast<int>(theirs.values[3]) == ours.issue &&
           static_cast<std::uint32_t>(theirs.values[11]) == ours.toe &&
           // convbin writes BeiDou's toc in BeiDou time, the others in their own system time
           secondOfDay == static_cast<int>(ours.toc % 86400) && static_cast<int>(theirs.values[24]) == ours.health &&
           std::abs((static_cast<int>(theirs.values[21]) - ours.week + 512) % 1024 - 512) <= 1 &&
           std::abs(theirs.values[10] - ours.sqrtA) < 1e-11 * ours.sqrtA &&
           std::abs(theirs.values[8] - ours.eccentricity) < 1e-12;
}

class RecordedEphemerides : public testing::TestWithParam<const char*> {};

TEST_P(RecordedEphemerides, EachReadsAsConvbinWritesIt) {
    REQUIRE_SHARED_DATA(path, GetParam());
    const auto theirs = rtcmtest::convbinEphemerides(path);
    if (!theirs) GTEST_SKIP() << "convbin (Debian rtklib) is not installed";
    const std::vector<std::uint8_t> data = readFileBytes(path);
    std::set<char> systems;
    std::map<int, int> read;
    std::vector<EphemerisMessage> ours;
    for (const rtktest::RecordedFrame& frame : rtktest::splitFrames(data)) {
        const auto ephemeris =
            readEphemerisMessage(data.data() + frame.offset + 3, static_cast<std::size_t>(frame.messageLength));
        const bool isEphemeris = frame.type == 1019 || frame.type == 1020 || frame.type == 1042 || frame.type == 1044 ||
                                 frame.type == 1045 || frame.type == 1046;
        ASSERT_EQ(ephemeris.has_value(), isEphemeris) << "type " << frame.type;
        if (!ephemeris) continue;
        ++read[frame.type];
        systems.insert(rinexSystem(ephemeris->constellation));
        ours.push_back(*ephemeris);
        EXPECT_TRUE(std::any_of(theirs->begin(), theirs->end(),
                                [&](const RinexEphemeris& record) { return sameEphemeris(*ephemeris, record); }))
            << "type " << frame.type << " satellite " << ephemeris->satellite << " toe " << ephemeris->toe << " issue "
            << ephemeris->issue << " health " << ephemeris->health;
    }
    ASSERT_FALSE(read.empty());
    // And every record convbin wrote of those systems is one the reader found.
    for (const RinexEphemeris& record : *theirs) {
        if (!systems.count(record.system)) continue;
        EXPECT_TRUE(std::any_of(ours.begin(), ours.end(),
                                [&](const EphemerisMessage& message) { return sameEphemeris(message, record); }))
            << record.system << record.satellite << " at " << record.hour << ":" << record.minute << ":"
            << record.second;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, RecordedEphemerides,
                         testing::Values("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3",
                                         "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3", "rtcm3_msm4_GMSD7_transcoded.rtcm3",
                                         "rtcm3_msm7_GMSD7_first190k.rtcm3"));

// No recording holds BeiDou's 1042: one built field by field, read by both.
TEST(EphemerisMessageReader, BuiltBeiDouEphemerisReadsAsConvbinWritesIt) {
    const double sqrtA = 6493.4, eccentricity = 0.0123;
    rtktest::BitWriter bits;
    bits.put(1042, 12).put(11, 6).put(1090, 13).put(2, 4).put(0, 14).put(7, 5).put(43200, 17);  // toc 345600 s
    bits.put(0, 11).put(0, 22).put(0, 24).put(3, 5).put(0, 18).put(0, 16).put(0, 32).put(0, 18);
    bits.put(static_cast<std::uint64_t>(std::llround(std::ldexp(eccentricity, 33))), 32).put(0, 18);
    bits.put(static_cast<std::uint64_t>(std::llround(std::ldexp(sqrtA, 19))), 32).put(43200, 17);  // toe
    bits.put(0, 18).put(0, 32).put(0, 18).put(0, 32).put(0, 18).put(0, 32).put(0, 24).put(0, 10).put(0, 10).put(1, 1);
    const std::vector<std::uint8_t> message = bits.padTo(0).bytes();
    const auto ours = readEphemerisMessage(message.data(), message.size());
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->constellation, Constellation::BeiDou);
    EXPECT_EQ(ours->satellite, 11);
    EXPECT_EQ(ours->week, 1090);
    EXPECT_EQ(ours->issue, 7);
    EXPECT_EQ(ours->toe, 345600u);
    EXPECT_EQ(ours->toc, 345600u);
    EXPECT_EQ(ours->health, 1);
    EXPECT_NEAR(ours->sqrtA, sqrtA, 1e-6);
    EXPECT_NEAR(ours->eccentricity, eccentricity, 1e-9);

    QTemporaryDir dir;
    const std::filesystem::path stream = dir.filePath(QStringLiteral("beidou.rtcm3")).toStdString();
    const std::vector<std::uint8_t> framed = rtktest::frame(message);
    std::ofstream(stream, std::ios::binary)
        .write(reinterpret_cast<const char*>(framed.data()), static_cast<std::streamsize>(framed.size()));
    const auto theirs = rtcmtest::convbinEphemerides(stream);
    if (!theirs) GTEST_SKIP() << "convbin (Debian rtklib) is not installed";
    ASSERT_EQ(theirs->size(), 1u);
    EXPECT_TRUE(sameEphemeris(*ours, theirs->front()));
}

TEST(EphemerisMessageReader, ShortOrForeignMessagesReadAsNothing) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    std::set<int> cut;
    for (const rtktest::RecordedFrame& frame : rtktest::splitFrames(data)) {
        const std::uint8_t* message = data.data() + frame.offset + 3;
        const auto length = static_cast<std::size_t>(frame.messageLength);
        if (!readEphemerisMessage(message, length) || cut.count(frame.type)) continue;
        cut.insert(frame.type);
        // The last field ends in the last byte or the one before it (the messages are padded to bytes).
        EXPECT_FALSE(readEphemerisMessage(message, length - 2)) << frame.type;
        EXPECT_FALSE(readEphemerisMessage(message, 1)) << frame.type;
    }
    EXPECT_EQ(cut, (std::set<int>{1019, 1020, 1044, 1045, 1046}));
    const std::uint8_t station[] = {0x3E, 0xD0, 0x00};  // 1005's number
    EXPECT_FALSE(readEphemerisMessage(station, sizeof station));
}

}  // namespace

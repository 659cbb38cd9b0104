// The DGPS decoder on recorded RTCM 2 streams, message by message against gpsd's gpsdecode:
// type, header fields and, for types 1, 9 and 31, every satellite of the list.
#include "dgps/DgpsDecoder.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A message with its values in gpsd's units: Z-count in seconds, corrections in metres and m/s.
struct Satellite {
    int ident = 0;
    int udre = 0;
    int iod = 0;     // GPS
    int change = 0;  // GLONASS
    int tod = 0;     // GLONASS
    double prc = 0;
    double rrc = 0;
};

struct Message {
    int type = 0;
    int station = 0;
    double zcount = 0;
    int seqnum = 0;
    int length = 0;
    int health = 0;
    std::vector<Satellite> satellites;
};

std::string describe(const Message& m) {
    std::ostringstream out;
    out << "type " << m.type << " station " << m.station << " zcount " << m.zcount << " seq " << m.seqnum << " length "
        << m.length << " sats";
    for (const Satellite& s : m.satellites) out << ' ' << s.ident;
    return out.str();
}

Message fromReport(const QJsonObject& report) {
    Message m;
    m.type = report.value("type").toInt();
    m.station = report.value("station_id").toInt();
    m.zcount = report.value("zcount").toDouble();
    m.seqnum = report.value("seqnum").toInt();
    m.length = report.value("length").toInt();
    m.health = report.value("station_health").toInt();
    for (const QJsonValue& value : report.value("satellites").toArray()) {
        const QJsonObject s = value.toObject();
        m.satellites.push_back({s.value("ident").toInt(), s.value("udre").toInt(), s.value("iod").toInt(),
                                s.value("change").toBool() ? 1 : 0, s.value("tod").toInt(), s.value("prc").toDouble(),
                                s.value("rrc").toDouble()});
    }
    return m;
}

// gpsdecode's RTCM 2 messages, or nothing when gpsdecode is not installed.
std::optional<std::vector<Message>> gpsdecode(const std::filesystem::path& file) {
    const auto reports = gpsdecodeReports(file);
    if (!reports) return std::nullopt;
    std::vector<Message> out;
    for (const QJsonObject& report : *reports)
        if (report.value("class").toString() == "RTCM2") out.push_back(fromReport(report));
    return out;
}

// Our decoder's messages in the same units: the scale factor picks the coarse or fine step.
std::vector<Message> ours(const std::vector<std::uint8_t>& bytes) {
    DgpsDecoder d;
    initDgpsDecoder(d);
    std::vector<Message> out;
    for (std::uint8_t b : bytes) {
        const int type = feedDgpsByte(d, b);
        if (type <= 0) continue;
        Message m{type, d.stationId, d.modifiedZCount * 0.6, d.sequenceNumber, d.dataWordCount, d.stationHealth, {}};
        EXPECT_EQ(type, d.messageType);
        if (type == 1 || type == 9)
            for (int i = 0; i < d.gpsCount; ++i) {
                const DgpsGpsEntry& e = d.gps[i];
                m.satellites.push_back({e.satelliteId, e.udre, e.issueOfData, 0, 0,
                                        e.pseudorangeCorrection * (e.scaleFactor ? 0.32 : 0.02),
                                        e.rangeRateCorrection * (e.scaleFactor ? 0.032 : 0.002)});
            }
        if (type == 31 || type == 34)
            for (int i = 0; i < d.glonassCount; ++i) {
                const DgpsGlonassEntry& e = d.glonass[i];
                m.satellites.push_back({e.satelliteId, e.udre, 0, e.changeOfEphemeris, e.timeOfDay,
                                        e.pseudorangeCorrection * (e.scaleFactor ? 0.32 : 0.02),
                                        e.rangeRateCorrection * (e.scaleFactor ? 0.032 : 0.002)});
            }
        out.push_back(m);
    }
    return out;
}

bool sameHeader(const Message& a, const Message& b) {
    return a.type == b.type && a.station == b.station && a.seqnum == b.seqnum && std::fabs(a.zcount - b.zcount) < 0.05;
}

void expectSame(const Message& mine, const Message& theirs) {
    EXPECT_TRUE(sameHeader(mine, theirs)) << describe(mine) << " vs " << describe(theirs);
    EXPECT_EQ(mine.length, theirs.length);
    EXPECT_EQ(mine.health, theirs.health);
    if (mine.type != 1 && mine.type != 9 && mine.type != 31) return;
    ASSERT_EQ(mine.satellites.size(), theirs.satellites.size()) << describe(mine) << " vs " << describe(theirs);
    for (std::size_t i = 0; i < mine.satellites.size(); ++i) {
        const Satellite& a = mine.satellites[i];
        const Satellite& b = theirs.satellites[i];
        SCOPED_TRACE(describe(mine) + ", satellite " + std::to_string(i));
        EXPECT_EQ(a.ident, b.ident);
        EXPECT_EQ(a.udre, b.udre);
        EXPECT_NEAR(a.prc, b.prc, 0.0006);
        EXPECT_NEAR(a.rrc, b.rrc, 0.0006);
        if (mine.type == 31) {
            EXPECT_EQ(a.change, b.change);
            EXPECT_EQ(a.tod, b.tod);
        } else {
            EXPECT_EQ(a.iod, b.iod);
        }
    }
}

struct Stream {
    const char* name;
    const char* file;
};

void PrintTo(const Stream& stream, std::ostream* out) { *out << stream.file; }

class DgpsRealStream : public ::testing::TestWithParam<Stream> {};

}  // namespace

// Every message of the stream is found, with the header and lists gpsdecode reports. gpsdecode
// only starts reporting once its packet sniffer has locked on, so it may miss a few messages at
// the start of a file: those are the only ones allowed to be ours alone.
TEST_P(DgpsRealStream, MatchesGpsdecodeMessageByMessage) {
    REQUIRE_SHARED_DATA(path, GetParam().file);
    const auto decoded = gpsdecode(path);
    if (!decoded) GTEST_SKIP() << "gpsdecode (Debian gpsd-clients) is not installed";

    const std::vector<Message> mine = ours(readFileBytes(path));
    const std::vector<Message>& theirs = *decoded;
    ASSERT_FALSE(theirs.empty()) << "gpsdecode reported no RTCM2 message";

    std::size_t skip = 0;
    while (skip < mine.size() && !sameHeader(mine[skip], theirs.front())) ++skip;
    ASSERT_LE(skip, 8u) << "gpsdecode's first message " << describe(theirs.front()) << " is not near our start";
    ASSERT_EQ(mine.size() - skip, theirs.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i) + " of gpsdecode");
        expectSame(mine[skip + i], theirs[i]);
    }
    // Messages gpsdecode did not report are genuine: same station, and their 3-bit sequence
    // numbers run on without a gap into gpsdecode's first message.
    for (std::size_t i = 0; i < skip; ++i) {
        EXPECT_EQ(mine[i].station, theirs.front().station) << describe(mine[i]);
        EXPECT_EQ((mine[i].seqnum + 1) % 8, mine[i + 1].seqnum) << describe(mine[i]);
    }
    if (skip > 0) std::printf("gpsdecode started reporting at our message %zu of %zu\n", skip, mine.size());
}

// Byte for byte the file decodes without a parity failure, and the lists seen by a reader that
// only looks after each 256-byte chunk are those of the last message of each kind so far.
TEST_P(DgpsRealStream, ChunkedReadingSeesTheLastListOfEachKind) {
    REQUIRE_SHARED_DATA(path, GetParam().file);
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    DgpsDecoder d;
    initDgpsDecoder(d);
    std::vector<int> lastGps, lastGlonass;
    for (std::size_t at = 0; at < bytes.size(); at += 256) {
        for (std::size_t i = at; i < std::min(bytes.size(), at + 256); ++i) {
            const int r = feedDgpsByte(d, bytes[i]);
            if ((bytes[i] & 0xC0) == 0x40) {
                EXPECT_NE(r, -1) << "parity failure at byte " << i;
            }
            if (r == 1 || r == 9) {
                lastGps.clear();
                for (int k = 0; k < d.gpsCount; ++k) lastGps.push_back(d.gps[k].satelliteId);
            }
            if (r == 31 || r == 34) {
                lastGlonass.clear();
                for (int k = 0; k < d.glonassCount; ++k) lastGlonass.push_back(d.glonass[k].satelliteId);
            }
        }
        std::vector<int> gps, glonass;
        for (int k = 0; k < d.gpsCount; ++k) gps.push_back(d.gps[k].satelliteId);
        for (int k = 0; k < d.glonassCount; ++k) glonass.push_back(d.glonass[k].satelliteId);
        EXPECT_EQ(gps, lastGps);
        EXPECT_EQ(glonass, lastGlonass);
    }
}

INSTANTIATE_TEST_SUITE_P(Captures, DgpsRealStream,
                         ::testing::Values(Stream{"bend", "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2"},
                                           Stream{"naujoks", "rtcm2_naujoks_types1-3-14-16-31.rtcm2"}),
                         [](const auto& info) { return std::string(info.param.name); });

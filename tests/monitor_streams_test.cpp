// The stream monitor on every recorded stream: whatever the chunking, it finds exactly the
// messages gpsd's gpsdecode, an independent decoder, finds; its satellites and signals are
// those of the MSM masks and legacy satellite lists of each constellation's latest epoch; its
// station is that of the latest 1005/1006 and 1033.
#include "monitor/MonitorTestFeed.h"
#include "rtk/Rtcm3TestFrames.h"
#include "rtk/GpsdecodedFrames.h"
#include "support/Gpsdecode.h"
#include "support/ManualClock.h"
#include "support/SharedData.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

using namespace monitortest;
using rtktest::RecordedFrame;
using rtktest::splitFrames;

// The RTCM 2 messages a word reader finds in a whole stream, in order.
std::vector<Rtcm2Header> rtcm2Headers(const std::vector<std::uint8_t>& data) {
    // The sink keeps each message's header in arrival order and ignores parity failures, so a
    // message that the reader does not complete shows up only as a gap in the list.
    struct Recorder : Rtcm2WordReader::Sink {
        std::vector<Rtcm2Header> headers;
        void rtcm2Message(const Rtcm2WordReader::Message& m) override { headers.push_back(m.header()); }
        void rtcm2ParityFailure(int) override {}
    } recorder;
    Rtcm2WordReader reader(recorder);
    reader.feed(data.data(), data.size(), 0);
    return recorder.headers;
}

// gpsdecode's counts, and for an RTCM 2 stream the messages it leaves out at the stream's start
// before it first synchronises. Those must be real: gpsdecode's messages follow them exactly,
// and their sequence numbers run on into gpsdecode's first message.
TypeCounts expectedCounts(const std::vector<QJsonObject>& reports, const std::vector<std::uint8_t>& data) {
    TypeCounts counts = countsOf(reports);
    // Emptiness is tested first because front() on an empty vector is undefined. For any stream
    // other than RTCM 2, gpsdecode's counts are the whole expectation.
    if (reports.empty() || reports.front()["class"].toString() != QStringLiteral("RTCM2")) return counts;
    const std::vector<Rtcm2Header> found = rtcm2Headers(data);
    EXPECT_GE(found.size(), reports.size());
    // EXPECT_GE records a failure but does not leave the function. Without this return the
    // unsigned subtraction below would wrap to a huge lead and the loops would index past the end.
    if (found.size() < reports.size()) return counts;
    // The two lists are aligned at their ends. With 12 headers found and 10 reports, lead is 2,
    // and found[2] is compared with reports[0].
    const std::size_t lead = found.size() - reports.size();
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const Rtcm2Header& h = found[lead + i];
        EXPECT_EQ(h.type, reports[i]["type"].toInt()) << "message " << i;
        EXPECT_EQ(h.stationId, reports[i]["station_id"].toInt()) << "message " << i;
        // The header holds the Z-count in steps of 0.6 s while gpsdecode prints seconds, so a
        // count of 100 must read 60.0. The tolerance is far below one step, so neighbouring counts
        // cannot be confused.
        EXPECT_NEAR(h.zCount * 0.6, reports[i]["zcount"].toDouble(), 0.05) << "message " << i;
        EXPECT_EQ(h.sequence, reports[i]["seqnum"].toInt()) << "message " << i;
    }
    for (std::size_t i = 0; i < lead; ++i) {
        EXPECT_EQ(found[i].stationId, found[lead].stationId);
        // Sequence numbers run modulo 8. With a lead of 2 and a first common message numbered 1,
        // the leading ones must be 7 and 0: (7 + 2) % 8 and (0 + 1) % 8 both give 1.
        EXPECT_EQ((found[i].sequence + static_cast<int>(lead - i)) % 8, found[lead].sequence)
            << "leading message " << i;
        // The key is the RTCM version and the message type. The monitor is expected to report
        // these leading messages too, so they join the expected counts.
        ++counts[{2, found[i].type}];
    }
    // The bound keeps this allowance small: a reader that found many more messages than gpsdecode
    // would fail here instead of having its surplus added to the expectation.
    EXPECT_LE(lead, 3u);
    return counts;
}

class EveryStream : public testing::TestWithParam<const char*> {};

TEST_P(EveryStream, CountsEveryTypeAsGpsdecodeDoesIn256ByteAndRandomChunks) {
    REQUIRE_GPSDECODE_REPORTS(reports, path, GetParam());
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const TypeCounts expected = expectedCounts(*reports, data);
    // An empty expectation would be met by a monitor that decodes nothing, so the test stops here
    // in that case.
    ASSERT_FALSE(expected.empty());

    ManualClock clock;
    StreamMonitor monitor(clock);
    feedFixed(monitor, data, 256);
    EXPECT_EQ(countsOf(monitor.model()), expected) << "in chunks of 256";

    // Fixed seeds make a failing chunk pattern repeatable. The same monitor is used again after
    // reset(), so counts or half-read messages left from the previous pass would show as a
    // difference.
    for (unsigned seed : {1u, 2u, 3u}) {
        monitor.reset();
        std::mt19937 random(seed);
        feedRandom(monitor, data, random);
        EXPECT_EQ(countsOf(monitor.model()), expected) << "in random chunks, seed " << seed;
    }
    // The byte count covers the last pass alone, so it equals the stream's size only if reset()
    // clears it as well and no chunk is lost or counted twice.
    EXPECT_EQ(monitor.model().health(clock.utcNow()).bytes, data.size());
}

INSTANTIATE_TEST_SUITE_P(SharedData, EveryStream, testing::ValuesIn(allRecordedStreams()));

// Reads big-endian bit fields of gpsdecode's message bytes.
struct Bits {
    std::vector<std::uint8_t> bytes;
    // Bit 0 is the highest bit of the first byte, as in RTCM 3 messages: for bytes 43 50 (hex),
    // get(0, 12) is 0x435, type 1077. There is no bounds check, so from + width must stay within
    // the bytes, and a width over 64 would lose the leading bits.
    std::uint64_t get(int from, int width) const {
        std::uint64_t value = 0;
        for (int i = from; i < from + width; ++i) value = (value << 1) | ((bytes[i / 8] >> (7 - i % 8)) & 1u);
        return value;
    }
};

Bits messageBytes(const QJsonObject& report) {
    Bits bits;
    // Each array entry is one byte written as hexadecimal text. Text that does not parse becomes 0
    // without an error.
    for (const QJsonValue& value : report["data"].toArray())
        bits.bytes.push_back(static_cast<std::uint8_t>(value.toString().toUInt(nullptr, 16)));
    return bits;
}

// The order matters: the values index the letters in satName and the table in constellationOf, so
// a change here must be made in both.
enum Gnss { kGps, kGlonass, kGalileo, kBeiDou, kQzss, kSbas };

// The RINEX names of the MSM signal identifiers the recorded streams use.
std::string signalCode(Gnss gnss, int id) {
    // Keys are the constellation and the signal identifier counted from 1, as msmPart derives it
    // from the signal mask.
    static const std::map<std::pair<int, int>, std::string> codes{
        {{kGps, 2}, "1C"},      {{kGps, 3}, "1P"},      {{kGps, 4}, "1W"},      {{kGps, 10}, "2W"},
        {{kGps, 15}, "2S"},     {{kGps, 16}, "2L"},     {{kGps, 17}, "2X"},     {{kGps, 22}, "5I"},
        {{kGps, 23}, "5Q"},     {{kGps, 24}, "5X"},     {{kGlonass, 2}, "1C"},  {{kGlonass, 3}, "1P"},
        {{kGlonass, 8}, "2C"},  {{kGlonass, 9}, "2P"},  {{kGalileo, 2}, "1C"},  {{kGalileo, 5}, "1X"},
        {{kGalileo, 14}, "7I"}, {{kGalileo, 15}, "7Q"}, {{kGalileo, 16}, "7X"}, {{kGalileo, 22}, "5I"},
        {{kGalileo, 23}, "5Q"}, {{kGalileo, 24}, "5X"}, {{kBeiDou, 2}, "2I"},   {{kBeiDou, 14}, "7I"},
        {{kBeiDou, 8}, "6I"},   {{kQzss, 2}, "1C"},     {{kQzss, 16}, "2L"},    {{kQzss, 17}, "2X"},
        {{kQzss, 23}, "5Q"},    {{kQzss, 24}, "5X"},    {{kQzss, 10}, "6L"},    {{kQzss, 32}, "1X"},
        {{kSbas, 2}, "1C"},     {{kSbas, 22}, "5I"},    {{kSbas, 23}, "5Q"},    {{kSbas, 24}, "5X"},
        {{kQzss, 6}, "?6"}};  // not assigned for QZSS: shown by its number
    // An identifier missing from the table fails the test but yields an empty code, so the end
    // iterator is not dereferenced and the remaining signals are still compared.
    const auto found = codes.find({gnss, id});
    EXPECT_NE(found, codes.end()) << "signal " << id << " of constellation " << gnss << " has no name in the test";
    return found == codes.end() ? "" : found->second;
}

// SBAS satellites are numbered from 1 in the MSM mask, where 1 stands for PRN 120, and RINEX
// writes the PRN less 100. So SBAS 1 becomes S20, while GPS 5 becomes G05.
std::string satName(Gnss gnss, int id) {
    static const char letters[] = "GRECJS";
    char name[8];
    std::snprintf(name, sizeof name, "%c%02d", letters[gnss], gnss == kSbas ? id + 19 : id);
    return name;
}

// One observation message as gpsdecode reports it: its constellation, epoch and the signals of
// each satellite, in the model's "1C 2W" form.
struct EpochPart {
    Gnss gnss;
    std::uint64_t epoch;
    std::map<int, std::vector<std::string>> codes;  // satellite -> signal codes in identifier order
};

std::optional<EpochPart> msmPart(const QJsonObject& report) {
    const int type = report["type"].toInt();
    static const std::map<int, Gnss> families{{1070, kGps},  {1080, kGlonass}, {1090, kGalileo},
                                              {1100, kSbas}, {1110, kQzss},    {1120, kBeiDou}};
    // Rounding down to the ten finds the family and the last digit must be 1 to 7: 1077 gives
    // 1070, GPS, whereas 1070 and 1078 are refused.
    const auto family = families.find(type / 10 * 10);
    if (family == families.end() || type % 10 < 1 || type % 10 > 7) return std::nullopt;
    const Bits bits = messageBytes(report);
    // The fields below are read at fixed bit positions, so the bytes are first checked against the
    // length gpsdecode reports.
    EXPECT_EQ(static_cast<int>(bits.bytes.size()), report["length"].toInt());
    // The 30-bit stamp follows the 12-bit type and 12-bit station. For GLONASS its top three bits
    // are the day of the week; the mask drops them and leaves the 27-bit time of day.
    EpochPart part{family->second, bits.get(24, 30) & (family->second == kGlonass ? 0x7FFFFFFu : 0x3FFFFFFFu), {}};
    std::vector<int> satellites, signalIds;
    // The 64-bit satellite mask starts at bit 73 and the 32-bit signal mask right after it at bit
    // 137. Bit i of either mask stands for identifier i + 1.
    for (int i = 0; i < 64; ++i)
        if (bits.get(73 + i, 1)) satellites.push_back(i + 1);
    for (int i = 0; i < 32; ++i)
        if (bits.get(137 + i, 1)) signalIds.push_back(i + 1);
    // The cell mask follows at bit 169, with one bit for each pair of listed satellite and listed
    // signal, satellite by satellite. Two satellites and three signals take bits 169 to 174. The
    // position must advance for absent signals too, or the later satellites would read the wrong
    // bits.
    int cell = 169;
    for (const int satellite : satellites) {
        // Taking the reference creates the entry, so a satellite in the mask without any signal
        // cell is still expected, with an empty signal list.
        std::vector<std::string>& codes = part.codes[satellite];
        for (const int signalId : signalIds)
            if (bits.get(cell++, 1)) codes.push_back(signalCode(part.gnss, signalId));
    }
    return part;
}

std::optional<EpochPart> legacyPart(const QJsonObject& report) {
    const int type = report["type"].toInt();
    const bool gps = type >= 1001 && type <= 1004;
    const bool glonass = type >= 1009 && type <= 1012;
    if (!gps && !glonass) return std::nullopt;
    // Both legacy families run in the same order, so the offset selects the bands: 1001, 1002,
    // 1009 and 1010 give 0 or 1 and L1 alone; 1003, 1004, 1011 and 1012 give 2 or 3 and add L2.
    const int variant = gps ? type - 1001 : type - 1009;
    EpochPart part{gps ? kGps : kGlonass, static_cast<std::uint64_t>(report["tow"].toDouble()), {}};
    for (const QJsonValue& satellite : report["satellites"].toArray()) {
        std::vector<std::string> bands{"L1"};
        if (variant >= 2) bands.push_back("L2");
        part.codes[satellite.toObject()["ident"].toInt()] = bands;
    }
    return part;
}

// What the model must show for a constellation after message k: the union of that
// constellation's messages back to the last one of another epoch.
std::vector<StreamModel::SatelliteSignals> expectedSatellites(const std::vector<std::optional<EpochPart>>& parts,
                                                              std::size_t k) {
    // The caller must pass the index of an observation message, since parts[k] is dereferenced
    // unchecked.
    const EpochPart& latest = *parts[k];
    std::map<int, std::vector<std::string>> merged;
    // The loop runs from k down to 0; testing before decrementing keeps the unsigned index from
    // wrapping.
    for (std::size_t i = k + 1; i-- > 0;) {
        if (!parts[i] || parts[i]->gnss != latest.gnss) continue;
        // The search ends at the first older epoch of this constellation, so a stamp that recurs
        // earlier in the stream is not merged. Other constellations were skipped above and do not
        // end it.
        if (parts[i]->epoch != latest.epoch) break;
        for (const auto& [satellite, codes] : parts[i]->codes) {
            std::vector<std::string>& into = merged[satellite];
            // Codes keep the order of first appearance, newest message first, without duplicates:
            // "1C" in the latest message and "1C 2W" in an earlier one give "1C 2W".
            for (const std::string& code : codes)
                if (std::find(into.begin(), into.end(), code) == into.end()) into.push_back(code);
        }
    }
    std::vector<StreamModel::SatelliteSignals> out;
    // The map yields satellites in ascending number. The result is compared as a vector, so the
    // model must list them in that order too.
    for (auto& [satellite, codes] : merged) {
        std::string text;
        for (const std::string& code : codes) text += (text.empty() ? "" : " ") + code;
        out.push_back({satName(latest.gnss, satellite), text});
    }
    return out;
}

Constellation constellationOf(Gnss gnss) {
    static constexpr Constellation kMap[] = {Constellation::GPS,    Constellation::GLONASS, Constellation::Galileo,
                                             Constellation::BeiDou, Constellation::QZSS,    Constellation::SBAS};
    return kMap[gnss];
}

class Rtcm3Stream : public testing::TestWithParam<const char*> {};

// Fed up to the end of each frame in random chunks, the model shows after every observation
// message the satellites and signals of that constellation's epoch, and after every station
// message the coordinates and descriptors gpsdecode decodes.
TEST_P(Rtcm3Stream, SatellitesSignalsAndStationFollowEveryMessage) {
    REQUIRE_GPSDECODED_FRAMES(frames, data, reports, GetParam());

    // One entry is added per frame, empty for other messages, so that an index into parts is also
    // the frame's index k.
    std::vector<std::optional<EpochPart>> parts;
    ManualClock clock;
    StreamMonitor monitor(clock);
    std::mt19937 random(7);
    std::size_t fed = 0;
    int epochsChecked = 0, stationsChecked = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const QJsonObject& report = (*reports)[k];
        SCOPED_TRACE(testing::Message() << "frame " << k << ", type " << report["type"].toInt());
        // Everything below relies on frame k and report k being the same message, so a mismatch
        // ends the test at once.
        ASSERT_EQ(frames[k].type, report["type"].toInt());
        // Feeding starts where the last frame ended, so bytes lying between two frames go in ahead
        // of the next one. It stops exactly at this frame's end, so the model is examined before
        // any later message can alter it.
        feedRandom(monitor, data, random, fed, frames[k].offset + frames[k].size);
        fed = frames[k].offset + frames[k].size;
        const StreamModel& model = monitor.model();

        auto part = msmPart(report);
        if (!part) part = legacyPart(report);
        parts.push_back(part);
        if (part) {
            EXPECT_EQ(model.satellites(constellationOf(part->gnss)), expectedSatellites(parts, k));
            ++epochsChecked;
        }
        const int type = report["type"].toInt();
        if (type == 1005 || type == 1006) {
            ASSERT_TRUE(model.station().position.has_value());
            EXPECT_EQ(model.station().id, report["station_id"].toInt());
            EXPECT_EQ(model.station().positionMessage, type);
            // RTCM 3 sends coordinates in units of 0.0001 m. Half a unit of tolerance allows for
            // rounding in the printed value but not for an error of one unit.
            EXPECT_NEAR(model.station().position->x, report["x"].toDouble(), 0.5e-4);
            EXPECT_NEAR(model.station().position->y, report["y"].toDouble(), 0.5e-4);
            EXPECT_NEAR(model.station().position->z, report["z"].toDouble(), 0.5e-4);
            // A 1005 carries no antenna height, so the height is read only after a 1006.
            if (type == 1006) {
                EXPECT_NEAR(*model.station().antennaHeight, report["h"].toDouble(), 0.5e-4);
            }
            ++stationsChecked;
        }
        if (type == 1007 || type == 1008 || type == 1033) {
            EXPECT_EQ(model.station().id, report["station_id"].toInt());
            EXPECT_EQ(model.station().antenna, report["desc"].toString().toStdString());
            EXPECT_EQ(model.station().antennaSetupId, report["setup_id"].toInt());
            // The three messages share the antenna descriptor and setup number. The antenna serial
            // is absent from 1007, and the receiver and firmware come with 1033 alone.
            if (type != 1007) {
                EXPECT_EQ(model.station().antennaSerial, report["serial"].toString().toStdString());
            }
            if (type == 1033) {
                EXPECT_EQ(model.station().receiver, report["receiver"].toString().toStdString());
                EXPECT_EQ(model.station().firmware, report["firmware"].toString().toStdString());
            }
            ++stationsChecked;
        }
    }
    std::printf("%s: %d observation messages and %d station messages checked\n", GetParam(), epochsChecked,
                stationsChecked);
    // A stream in which no message reached a comparison would otherwise pass.
    EXPECT_GT(epochsChecked + stationsChecked, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedData, Rtcm3Stream, testing::ValuesIn(kRecordedRtcm3Streams));

// Latitude, longitude and height back to ECEF with the closed-form WGS 84 formula.
Ecef ecefFrom(const Geodetic& g) {
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2 - f);
    const double lat = g.latitude * M_PI / 180.0, lon = g.longitude * M_PI / 180.0;
    // n is the ellipsoid's radius of curvature in the prime vertical. On the equator it equals a;
    // at a pole n * (1 - e2) comes to the polar radius, about 6356752.314 m.
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + g.height) * std::cos(lat) * std::cos(lon), (n + g.height) * std::cos(lat) * std::sin(lon),
            (n * (1 - e2) + g.height) * std::sin(lat)};
}

TEST(StationPosition, LatitudeLongitudeAndHeightGoBackToTheRecordedCoordinates) {
    for (const char* name : {"rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "rtcm3_bndm_legacy.rtcm3",
                             "rtcm3_usno_resync_14badframes.rtcm3"}) {
        REQUIRE_SHARED_DATA(path, name);
        ManualClock clock;
        StreamMonitor monitor(clock);
        feedFixed(monitor, readFileBytes(path), 256);
        ASSERT_TRUE(monitor.model().station().position) << name;
        const Ecef ecef = *monitor.model().station().position;
        const Geodetic geodetic = geodeticFromEcef(ecef);
        const Ecef back = ecefFrom(geodetic);
        EXPECT_NEAR(back.x, ecef.x, 1e-4) << name;
        EXPECT_NEAR(back.y, ecef.y, 1e-4) << name;
        EXPECT_NEAR(back.z, ecef.z, 1e-4) << name;
        // The round trip would also succeed for wrongly decoded coordinates, as it only tests the
        // conversion. The height bound catches a position far from the Earth's surface.
        EXPECT_LT(std::abs(geodetic.height), 3000.0) << name << ": a reference station near the ground";
    }
}

// The table's edge cases of the conversion: poles, the equator, both hemispheres.
TEST(StationPosition, ConversionIsRightAtThePolesAndOnTheEquator) {
    struct Case {
        Ecef ecef;
        Geodetic geodetic;
    };
    // Heights count outwards from the ellipsoid: 100 m beyond the equatorial radius on the y axis
    // is longitude 90, height 100, and 50 m beyond the polar radius on the negative z axis is
    // latitude -90, height 50.
    const Case cases[] = {
        {{6378137.0, 0, 0}, {0, 0, 0}},       {{0, 6378137.0 + 100, 0}, {0, 90, 100}},
        {{0, 0, 6356752.314245}, {90, 0, 0}}, {{0, 0, -6356752.314245 - 50}, {-90, 0, 50}},
        {{-6378137.0, 0, 0}, {0, 180, 0}},
    };
    for (const Case& c : cases) {
        const Geodetic g = geodeticFromEcef(c.ecef);
        EXPECT_NEAR(g.latitude, c.geodetic.latitude, 1e-9);
        // Longitudes 180 and -180 are the same meridian, so the sign is left out of the
        // comparison. At the poles the conversion is expected to give 0.
        EXPECT_NEAR(std::abs(g.longitude), std::abs(c.geodetic.longitude), 1e-9);
        EXPECT_NEAR(g.height, c.geodetic.height, 1e-4);
    }
}

// A frame or message split over any chunk boundary is decoded: the stream's head is fed as two
// chunks split at every position.
TEST(ChunkBoundaries, EverySplitOfTheStreamsHeadGivesGpsdecodesCounts) {
    for (const char* name : {"rtcm3_bndm_legacy.rtcm3", "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2"}) {
        REQUIRE_GPSDECODE_REPORTS(reports, path, name);
        const std::vector<std::uint8_t> data = readFileBytes(path);
        const TypeCounts expected = expectedCounts(*reports, data);
        ManualClock clock;
        StreamMonitor monitor(clock);
        // Both recordings must hold at least 1199 bytes, or the size of the second chunk would
        // wrap. The second chunk carries all the rest, so a message lost at the split changes the
        // total.
        for (std::size_t split = 1; split < 1200; ++split) {
            monitor.reset();
            monitor.feed(data.data(), split);
            monitor.feed(data.data() + split, data.size() - split);
            // ASSERT stops at the first split that fails, as one bad boundary could otherwise
            // repeat its message for many positions.
            ASSERT_EQ(countsOf(monitor.model()), expected) << name << " split at " << split;
        }
    }
}

TEST(ChunkBoundaries, AnMsm7FrameFedByteByByteIsDecoded) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    for (const RecordedFrame& frame : splitFrames(data)) {
        // The first frame longer than 256 bytes is used, so the decoder has to gather one message
        // over more than 256 calls.
        if (frame.size <= 256) continue;
        ManualClock clock;
        StreamMonitor monitor(clock);
        for (std::size_t i = 0; i < frame.size; ++i) monitor.feed(&data[frame.offset + i], 1);
        // The single expected entry requires the frame to be counted once and no other message to
        // be found in its bytes.
        EXPECT_EQ(countsOf(monitor.model()), (TypeCounts{{{3, frame.type}, 1}}));
        // Which constellation the frame carries is not fixed here, so satellites in any one of
        // these four are enough.
        EXPECT_FALSE(monitor.model().satellites(Constellation::GPS).empty() &&
                     monitor.model().satellites(Constellation::GLONASS).empty() &&
                     monitor.model().satellites(Constellation::QZSS).empty() &&
                     monitor.model().satellites(Constellation::BeiDou).empty());
        return;
    }
    // This is reached only when no frame was long enough, which would otherwise let the test pass
    // without checking anything.
    FAIL() << "no frame over 256 bytes";
}

}  // namespace

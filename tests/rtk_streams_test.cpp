// The RTK monitor on recorded streams: every frame or message fed as its own chunk must light
// exactly what gpsd's gpsdecode, an independent decoder, reports for it, and a stream cut into
// chunks of any size must read as the whole stream at once.
#include "rtk/GpsdecodedFrames.h"
#include "support/Gpsdecode.h"
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3TestFrames.h"
#include "rtk/RtkDisplay.h"
#include "rtk/RtkTestBench.h"
#include "support/SharedData.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace rtktest;
using Names = std::set<std::string>;
using Lines = std::vector<std::string>;

// The prefix carries its own trailing space: "GPS " and 7 give "GPS 7", "RTCM2 " and 18 give
// "RTCM2 18". These strings are compared letter for letter with the page's labels.
std::string name(const char* prefix, long long number) { return prefix + std::to_string(number); }

// Searching backwards from position 0 can only match at index 0, so the rest of a long log line is
// not scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Defined by exclusion: message labels such as "1004" and satellite labels such as "GPS 5" count
// as RTCM 3, because only the RTCM 2 labels carry a prefix naming their format.
bool isRtcm3Indicator(const std::string& n) { return !startsWith(n, "RTCM2 "); }

// What the RTCM 3 decoder lights for one RTCM 3 message that gpsdecode reported, alone in its chunk.
struct Rtcm3Expectation {
    // Labels of messages and satellites, compared with the page's lit().
    Names enabled;
    // Names of signals such as "GPS L1", compared with the page's checkedSignals() and kept apart
    // from the lit labels.
    Names checked;
};

// Derives the expected indicators from gpsdecode's type, length, satellite list and descriptor
// texts alone, so no result of the decoder under test flows into the expectation. A message too
// short for its type yields two empty sets.
Rtcm3Expectation expectRtcm3(const QJsonObject& report) {
    Rtcm3Expectation e;
    const int type = report["type"].toInt();
    const int length = report["length"].toInt();
    // Bit positions count from the start of the frame, so the 3 bytes before the message are
    // included. That is why the thresholds below are 24 bits larger than the message headers: 88 =
    // 24 + 64 for GPS, 85 = 24 + 61 for GLONASS.
    const int bits = 8 * (length + 3);
    const std::string label = std::to_string(type);
    // Only satellites whose whole block lies inside the message count, whatever the report lists.
    // A 1004 of 40 bytes has 8 * 43 = 344 bits, and (344 - 88) / 125 leaves room for 2 satellites;
    // a third one in the report would not be expected to light.
    auto satellites = [&](int firstBit, int blockBits, bool glonass) {
        const QJsonArray sats = report["satellites"].toArray();
        const int fitting = std::max(0, (bits - firstBit) / blockBits);
        for (int i = 0; i < std::min<int>(fitting, static_cast<int>(sats.size())); ++i) {
            const int ident = sats[i].toObject()["ident"].toInt();
            // Identifiers outside 1 to 32 for GPS, or 1 to 24 for GLONASS, are skipped without
            // ending the loop, so valid satellites after them still count.
            if (!glonass && ident >= 1 && ident <= 32) e.enabled.insert(name("GPS ", ident));
            if (glonass && ident >= 1 && ident <= 24) e.enabled.insert(name("GLONASS ", ident));
        }
    };
    switch (type) {
        case 1001:
        case 1002:
        case 1003:
        case 1004:
            // Without a complete header nothing is expected, not even the message's own label.
            if (bits < 88) break;
            e.enabled.insert(label);
            e.checked.insert("GPS L1");
            // 1003 and 1004 are the two-frequency types of the group. Satellites are expected from
            // 1002 and 1004 only, so 1001 and 1003 light their label and signals and nothing more.
            if (type >= 1003) e.checked.insert("GPS L2");
            if (type == 1002) satellites(88, 74, false);
            if (type == 1004) satellites(88, 125, false);
            break;
        case 1009:
        case 1010:
        case 1011:
        case 1012:
            // The same scheme as for GPS, with the shorter GLONASS header and its own block sizes:
            // L2 from 1011 on, satellites from 1010 and 1012.
            if (bits < 85) break;
            e.enabled.insert(label);
            e.checked.insert("GLONASS L1");
            if (type >= 1011) e.checked.insert("GLONASS L2");
            if (type == 1010) satellites(85, 79, true);
            if (type == 1012) satellites(85, 130, true);
            break;
        case 1005:
            // An exact length here, whereas 1006 below accepts any length from 21 bytes up.
            if (length == 19) e.enabled.insert(label);
            break;
        case 1006:
            if (length >= 21) e.enabled.insert(label);
            break;
        case 1007:
            // The 5 bytes around the text are type and station number (3), the text's length (1)
            // and the setup number (1). A descriptor of 20 characters therefore needs a message of
            // at least 25 bytes.
            if (length >= report["desc"].toString().size() + 5) e.enabled.insert(label);
            break;
        case 1008:
            // One byte more than for 1007, for the length of the serial number. With 20 and 5
            // characters the message must have at least 31 bytes.
            if (length >= report["desc"].toString().size() + report["serial"].toString().size() + 6)
                e.enabled.insert(label);
            break;
        // Other types, ephemerides and MSM among them, are expected to be logged but to light
        // nothing, and the callers compare against the empty sets.
        default:
            break;
    }
    return e;
}

// The length is padded to three places, so a 1005 of 22 bytes reads "RTCM3: type = 1005 len =
// 22". The decode_rtcm3 line has no padding, which is why the test builds that one separately.
std::string summary3(int type, int frameLen) {
    char line[64];
    std::snprintf(line, sizeof line, "RTCM3: type = %d len = %3d", type, frameLen);
    return line;
}

// The log without what the RTCM 2 reader writes when binary RTCM 3 bytes happen to look like
// an RTCM 2 preamble: parity errors and, rarely, a whole false message.
Lines withoutRtcm2Lines(const Lines& log) {
    // The first prefix reaches as far as "i = " for a reason: "rtcm2 partity error: len" belongs
    // to the RTCM 3 reader's lines, as readInChunksOf sorts them, and must stay visible here. The
    // spelling has to match the log's.
    Lines out;
    for (const std::string& line : log)
        if (!startsWith(line, "rtcm2 partity error: i = ") && !startsWith(line, "decode_rtcm2:") &&
            !startsWith(line, "RTCM2:") && !startsWith(line, "rtcm2 18 "))
            out.push_back(line);
    return out;
}

class RecordedRtcm3 : public testing::TestWithParam<const char*> {};

TEST_P(RecordedRtcm3, EveryFrameAsItsOwnChunkLightsWhatGpsdecodeReports) {
    // The macro's names frames and reports are paired by index below.
    REQUIRE_GPSDECODED_FRAMES(frames, data, reports, GetParam());

    Names litOverall;
    Names expectedOverall;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const RecordedFrame& f = frames[k];
        const QJsonObject& report = (*reports)[k];
        SCOPED_TRACE(testing::Message() << "frame " << k << " at " << f.offset << ", type " << f.type);
        // Confirms that frame k and report k describe the same message. If the two lists slipped
        // by one, every later comparison would be meaningless, so the test stops here.
        ASSERT_EQ(f.type, report["type"].toInt());
        ASSERT_EQ(f.messageLength, report["length"].toInt());
        const std::vector<std::uint8_t> bytes(data.begin() + static_cast<long>(f.offset),
                                              data.begin() + static_cast<long>(f.offset + f.size));
        // As the caster link delivers it: 256 bytes at a time.
        RtkTestBench bench;
        // A new bench for each frame keeps station filters and lit indicators of earlier frames
        // out of the result. The expected log is built along with the feeding, in the order the
        // lines must appear.
        Lines expected;
        for (std::size_t at = 0; at < bytes.size(); at += 256) {
            const std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<long>(at),
                                                  bytes.begin() + static_cast<long>(std::min(at + 256, bytes.size())));
            bench.chunk(chunk);
            // The frame completes only in its last chunk, so its two lines come there, ahead of
            // that chunk's hex dump. A frame of 600 bytes goes in as 256, 256 and 88: two dumps
            // alone, then both lines and the third dump.
            if (at + 256 >= bytes.size()) {
                // The logged length is the message plus the 3 bytes before it, without the
                // checksum: 19 becomes 22.
                const int frameLen = f.messageLength + 3;
                expected.push_back("decode_rtcm3: type = " + std::to_string(f.type) +
                                   " len = " + std::to_string(frameLen));
                expected.push_back(summary3(f.type, frameLen));
            }
            expected.push_back(hexLine(chunk));
        }
        const Rtcm3Expectation e = expectRtcm3(report);
        expectedOverall.insert(e.enabled.begin(), e.enabled.end());
        EXPECT_EQ(bench.page.checkedSignals(), e.checked);
        EXPECT_EQ(withoutRtcm2Lines(bench.log()), expected);
        // The same bytes also pass through the RTCM 2 reader, which may light a label of its own
        // by chance. Those are set aside, while everything else must match exactly, with nothing
        // missing and nothing extra.
        Names lit3;
        for (const std::string& n : bench.page.lit())
            if (!startsWith(n, "RTCM2 ")) lit3.insert(n);
        EXPECT_EQ(lit3, e.enabled);
        litOverall.insert(lit3.begin(), lit3.end());
    }
    EXPECT_EQ(litOverall, expectedOverall);
}
INSTANTIATE_TEST_SUITE_P(SharedData, RecordedRtcm3,
                         testing::Values("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "rtcm3_bndm_legacy.rtcm3",
                                         "rtcm3_usno_resync_14badframes.rtcm3",
                                         "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3", "rtcm3_msm7_GMSD7_first190k.rtcm3"));

TEST(RecordedRtcm3Mix, TheLegacyStreamsLightTheirMessagesSatellitesAndSignals) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    // One bench for the whole recording, unlike the test above, so indicators accumulate and the
    // station filter stays in force between frames.
    RtkTestBench bench;
    for (const RecordedFrame& f : splitFrames(data))
        bench.chunk(std::vector<std::uint8_t>(data.begin() + static_cast<long>(f.offset),
                                              data.begin() + static_cast<long>(f.offset + f.size)));
    const Names enabled = bench.page.lit();
    for (const char* label : {"1004", "1005", "1012"}) EXPECT_EQ(enabled.count(label), 1u) << label;
    EXPECT_EQ(bench.page.checkedSignals(), (Names{"GPS L1", "GPS L2", "GLONASS L1", "GLONASS L2"}));
    // The space in the prefix keeps this to satellite labels, and signals such as "GPS L1" are
    // read through checkedSignals() instead.
    const auto gps =
        std::count_if(enabled.begin(), enabled.end(), [](const std::string& n) { return startsWith(n, "GPS "); });
    const auto glonass =
        std::count_if(enabled.begin(), enabled.end(), [](const std::string& n) { return startsWith(n, "GLONASS "); });
    EXPECT_GT(gps, 4);
    EXPECT_GT(glonass, 4);
}

// Station filtering with real frames: a 1006 of station 278, then a 1004 of station 700.
TEST(RecordedRtcm3Mix, AStationMessageOfOneStationFiltersTheObservationsOfAnother) {
    REQUIRE_SHARED_DATA(bndmPath, "rtcm3_bndm_legacy.rtcm3");
    REQUIRE_SHARED_DATA(usnoPath, "rtcm3_usno_resync_14badframes.rtcm3");
    const auto bndm = readFileBytes(bndmPath);
    const auto usno = readFileBytes(usnoPath);
    auto slice = [](const std::vector<std::uint8_t>& data, const RecordedFrame& f) {
        return std::vector<std::uint8_t>(data.begin() + static_cast<long>(f.offset),
                                         data.begin() + static_cast<long>(f.offset + f.size));
    };
    // The first frame of the wanted type from each recording is enough; what matters is that the
    // two carry different station numbers.
    std::vector<std::uint8_t> station, observations;
    for (const RecordedFrame& f : splitFrames(bndm))
        if (f.type == 1006) {
            station = slice(bndm, f);
            break;
        }
    for (const RecordedFrame& f : splitFrames(usno))
        if (f.type == 1004) {
            observations = slice(usno, f);
            break;
        }
    // An empty slice would feed only half of the scenario, so a recording lacking either message
    // stops the test.
    ASSERT_FALSE(station.empty());
    ASSERT_FALSE(observations.empty());
    RtkTestBench bench;
    // The order matters: the 1006 sets the station, and the 1004 behind it in the same chunk must
    // already be filtered. The 1004 is still decoded and logged; only its indicators and signals
    // stay dark.
    bench.chunk(concat(station, observations));
    EXPECT_EQ(bench.page.lit(), Names{"1006"});
    EXPECT_TRUE(bench.page.checkedSignals().empty());
    EXPECT_EQ(withoutRtcm2Lines(bench.log()).size(), 5u);  // two lines per frame and the hex dump
    bench.chunk(observations);                             // a later chunk: still another station's
    EXPECT_EQ(bench.page.lit(), Names{"1006"});
    // Forgets the station taken from the 1006, so the same bytes that were refused twice now light
    // up.
    bench.handler.resetAtConnect();
    bench.chunk(observations);  // after a connect: accepted
    EXPECT_EQ(bench.page.lit().count("1004"), 1u);
    EXPECT_EQ(bench.page.checkedSignals(), (Names{"GPS L1", "GPS L2"}));
}

// The recorded RTCM 2 stream of types 1, 3, 18, 19, 22, 23 and 24.
TEST(RecordedRtcm2, EveryMessageAsItsOwnChunkLightsWhatGpsdecodeReports) {
    REQUIRE_GPSDECODE_REPORTS(reports, path, "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    // The 6-of-8 bytes, where the words are; the stream is word-aligned and gap-free in them.
    std::vector<std::size_t> sixOfEight;
    // The top two bits must be 01, leaving six data bits. 0x59 qualifies; a line end such as 0x0D
    // does not and is skipped.
    for (std::size_t i = 0; i < data.size(); ++i)
        if ((data[i] & 0xC0) == 0x40) sixOfEight.push_back(i);
    std::size_t total = 0;
    // Each 30-bit word takes five bytes of six bits, and the two header words are not part of the
    // reported length: length 4 gives 5 * 6 = 30 bytes.
    for (const QJsonObject& r : *reports) total += 5 * static_cast<std::size_t>(r["length"].toInt() + 2);
    // The loop below finds each message purely by adding up these lengths, so this equality also
    // keeps its indices inside sixOfEight.
    ASSERT_EQ(total, sixOfEight.size()) << "gpsdecode's messages do not tile the stream";

    std::size_t start = 0;
    Names litOverall;
    std::set<int> typesSeen;
    for (std::size_t k = 0; k < reports->size(); ++k) {
        const QJsonObject& r = (*reports)[k];
        const int type = r["type"].toInt();
        const int words = r["length"].toInt();
        const int station = r["station_id"].toInt();
        const double z = r["zcount"].toDouble();
        const int seq = r["seqnum"].toInt();
        // start and end index sixOfEight, not data; end is one past the message's last byte.
        const std::size_t end = start + 5 * static_cast<std::size_t>(words + 2);
        SCOPED_TRACE(testing::Message() << "message " << k << ", type " << type);
        // From the byte before the message (it carries D29* and D30* of the word before).
        const std::size_t from = start == 0 ? sixOfEight[0] : sixOfEight[start - 1];
        const std::vector<std::uint8_t> bytes(data.begin() + static_cast<long>(from),
                                              data.begin() + static_cast<long>(sixOfEight[end - 1] + 1));
        start = end;
        // Each message must fit one chunk of the size the caster link delivers, giving one hex
        // dump in the expected log.
        ASSERT_LE(bytes.size(), 256u);
        RtkTestBench bench;
        bench.chunk(bytes);

        // Here a word counts as 3 bytes, its 24 data bits without parity, header words included: 4
        // words give 18.
        const int frameLen = 3 * (words + 2);
        Lines expected{"decode_rtcm2: type = " + std::to_string(type) + " len = " + std::to_string(frameLen)};
        Names enabled;
        // With a Z-count of 3600 s or more, beyond the hour it counts in, only the decode line and
        // the hex dump are expected.
        if (z < 3600.0) {
            // Types without this field yield 0, which does no harm because f is consulted for 18
            // and 19 only.
            const int f = r["f"].toInt();
            // The remarks on type 18 come before the summary and do not replace it. Type 19 has no
            // such remark: with an odd f it just stays dark.
            if (type == 18 && words == 0) expected.push_back("rtcm2 18 length error");
            if (type == 18 && words > 0 && f % 2 == 1) expected.push_back("rtcm2 18 not supported frequency");
            char summary[128];
            // The field widths are part of the comparison: type 3 of 18 bytes at 120.6 s reads
            // "type =  3 len =  18 zcnt =   120.6".
            std::snprintf(summary, sizeof summary, "RTCM2: type = %2d len = %3d zcnt = %7.1f staid = %3d seqno = %1d",
                          type, frameLen, z, station, seq);
            expected.push_back(summary);
            // Type 3 needs its four data words, 18 and 19 need data and an even f, 23 and 24 light
            // at any length. Types 1 and 22 are logged without an indicator.
            if (type == 3 && words >= 4) enabled.insert("RTCM2 3");
            if ((type == 18 || type == 19) && words > 0 && f % 2 == 0) enabled.insert(name("RTCM2 ", type));
            if (type == 23 || type == 24) enabled.insert(name("RTCM2 ", type));
        }
        expected.push_back(hexLine(bytes));
        EXPECT_EQ(bench.log(), expected);
        EXPECT_EQ(bench.page.lit(), enabled);
        EXPECT_TRUE(bench.page.checkedSignals().empty());
        litOverall.insert(enabled.begin(), enabled.end());
        typesSeen.insert(type);
    }
    // Guards against a recording that no longer exercises every branch above.
    EXPECT_EQ(typesSeen, (std::set<int>{1, 3, 18, 19, 22, 23, 24}));
    EXPECT_EQ(litOverall, (Names{"RTCM2 3", "RTCM2 18", "RTCM2 19", "RTCM2 23", "RTCM2 24"}));
}

// As the caster link delivers them, 256 bytes at a time: whatever lights is what gpsdecode found.
class RecordedInChunks : public testing::TestWithParam<const char*> {};

TEST_P(RecordedInChunks, LightsOnlyWhatGpsdecodeReports) {
    REQUIRE_GPSDECODE_REPORTS(reports, path, GetParam());
    // One pool for indicators and signals over the whole stream. The check runs in one direction:
    // what lights must be in the pool, but a reported message may stay dark.
    Names allowed;
    std::set<int> rtcm2Types;
    std::set<int> rtcm3Types;
    for (const QJsonObject& r : *reports) {
        if (r["class"].toString() == "RTCM3") {
            const Rtcm3Expectation e = expectRtcm3(r);
            allowed.insert(e.enabled.begin(), e.enabled.end());
            allowed.insert(e.checked.begin(), e.checked.end());
            rtcm3Types.insert(r["type"].toInt());
        } else {
            rtcm2Types.insert(r["type"].toInt());
            allowed.insert(name("RTCM2 ", r["type"].toInt()));
        }
    }
    const std::vector<std::uint8_t> data = readFileBytes(path);
    RtkTestBench bench;
    int decodeLines = 0;
    for (std::size_t at = 0; at < data.size(); at += 256) {
        bench.chunk(std::vector<std::uint8_t>(data.begin() + static_cast<long>(at),
                                              data.begin() + static_cast<long>(std::min(at + 256, data.size()))));
        for (const std::string& line : bench.log()) {
            int type = 0;
            // The pattern both recognises the line and extracts the type; a result of 1 means the
            // text before the number matched too.
            if (std::sscanf(line.c_str(), "decode_rtcm3: type = %d", &type) == 1) {
                ++decodeLines;
                EXPECT_EQ(rtcm3Types.count(type), 1u) << line;
            }
            // RTCM 2 lines are judged only in streams without RTCM 3, since binary RTCM 3 bytes
            // can pass for an RTCM 2 message by chance. The lit labels below get the same
            // exemption.
            if (rtcm3Types.empty() && std::sscanf(line.c_str(), "decode_rtcm2: type = %d", &type) == 1) {
                ++decodeLines;
                EXPECT_EQ(rtcm2Types.count(type), 1u) << line;
            }
        }
        // Emptied after every chunk, or the next pass would count the earlier lines again.
        bench.logged.clearLog();
    }
    for (const std::string& n : bench.page.lit()) {
        if (isRtcm3Indicator(n) || rtcm3Types.empty()) {
            EXPECT_EQ(allowed.count(n), 1u) << n;
        }
    }
    for (const std::string& n : bench.page.checkedSignals()) EXPECT_EQ(allowed.count(n), 1u) << n;
    // Without this, a decoder that read nothing at all would pass.
    EXPECT_GT(decodeLines, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedData, RecordedInChunks,
                         testing::Values("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "rtcm3_bndm_legacy.rtcm3",
                                         "rtcm3_usno_resync_14badframes.rtcm3",
                                         "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3",
                                         "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2",
                                         "rtcm2_naujoks_types1-3-14-16-31.rtcm2"));

// What the page shows of a stream read in chunks of one size: each reader's log lines in order
// (the two readers take each chunk in turn, so their lines interleave by the cut) and the lit
// indicators. The hex dumps are left out: they follow the chunks.
struct ChunkedReading {
    Lines rtcm2;
    Lines rtcm3;
    Names enabled;
    Names checked;
    bool operator==(const ChunkedReading&) const = default;
};

// The size must be at least 1, or the loop would not advance. Empty data gives an empty reading.
ChunkedReading readInChunksOf(const std::vector<std::uint8_t>& data, std::size_t size) {
    RtkTestBench bench;
    ChunkedReading out;
    bench.logged.setLineSink([&out](std::string_view text) {
        const std::string line(text);
        // This test has to come first: the parity line with "len" also starts with "rtcm2 " and
        // would otherwise land in the other reader's list.
        if (startsWith(line, "decode_rtcm3") || startsWith(line, "RTCM3:") ||
            startsWith(line, "rtcm2 partity error: len"))
            out.rtcm3.push_back(line);
        else if (startsWith(line, "decode_rtcm2") || startsWith(line, "RTCM2:") || startsWith(line, "rtcm2 "))
            out.rtcm2.push_back(line);
    });
    for (std::size_t at = 0; at < data.size(); at += size)
        bench.handler.handleChunk({data.data() + at, std::min(size, data.size() - at)});
    out.enabled = bench.page.lit();
    out.checked = bench.page.checkedSignals();
    return out;
}

class RecordedCutAnywhere : public testing::TestWithParam<const char*> {};

// Every chunk size from 1 to 300 bytes over the start of each recording (8 KiB, a dozen frames or
// more of every kind it holds, the longest among them): the same messages, in the same order,
// and the same page as the whole at once.
TEST_P(RecordedCutAnywhere, EveryChunkSizeReadsAsTheWholeStream) {
    REQUIRE_SHARED_DATA(path, GetParam());
    std::vector<std::uint8_t> data = readFileBytes(path);
    // Only ever shortens the data. A frame cut off at the end does not matter, because every
    // reading gets the same truncated bytes.
    data.resize(std::min<std::size_t>(data.size(), 8 * 1024));
    const ChunkedReading whole = readInChunksOf(data, data.size());
    // One reader with output is enough, as a recording may hold a single format, but two silent
    // readers would make all the comparisons below trivially equal.
    ASSERT_FALSE(whole.rtcm2.empty() && whole.rtcm3.empty());
    // Size 1 puts a cut at every byte boundary, and sizes above 256 go past what the caster link
    // delivers.
    for (std::size_t size = 1; size <= 300; ++size) {
        SCOPED_TRACE(size);
        const ChunkedReading cut = readInChunksOf(data, size);
        // The parts are compared one by one so that a failure shows which reader or which set
        // differs, and the first differing size ends the test.
        ASSERT_EQ(cut.rtcm3, whole.rtcm3);
        ASSERT_EQ(cut.rtcm2, whole.rtcm2);
        ASSERT_EQ(cut.enabled, whole.enabled);
        ASSERT_EQ(cut.checked, whole.checked);
    }
}

INSTANTIATE_TEST_SUITE_P(SharedData, RecordedCutAnywhere, testing::ValuesIn(allRecordedStreams()));

}  // namespace

// The RTCM 3 reader and decoder of the RTK monitor, through the RTK chunk handler, with frames
// built by a test-side encoder from RTCM 10403.
#include "rtcm/Crc24q.h"
#include "rtk/ObsTable.h"
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3.h"
#include "rtk/Rtcm3TestFrames.h"
#include "rtk/RtkTestBench.h"
#include "support/Rtcm2TestEncoder.h"
#include "support/RecordingLog.h"
#include "support/RecordingRtkPage.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace rtktest;
using Names = std::set<std::string>;
using Lines = std::vector<std::string>;

// frameLen counts the three header bytes and the message but not the three CRC bytes. A 1005 with
// 19 message bytes has 22.
std::string rtcm3DecodeLine(int type, int frameLen) {
    return "decode_rtcm3: type = " + std::to_string(type) + " len = " + std::to_string(frameLen);
}

std::string summaryLine(int type, int frameLen) {
    char line[64];
    std::snprintf(line, sizeof line, "RTCM3: type = %d len = %3d", type, frameLen);
    return line;
}

// Both ends are included.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

Names gpsLabels(const std::vector<int>& ids) {
    Names out;
    for (const int id : ids) out.insert("GPS " + std::to_string(id));
    return out;
}

Names glonassLabels(const std::vector<int>& numbers) {
    Names out;
    for (const int slot : numbers) out.insert("GLONASS " + std::to_string(slot));
    return out;
}

Names unite(Names a, const Names& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Time of week in milliseconds: 302420 s is three days and 12:00:20 in GPS time, 2 s after the
// clock's noon UTC, which is 12:00:18 in GPS time.
constexpr std::uint32_t kTowMs = 302420000;  // close to the bench clock's 2020-01-01 12:00 UTC

TEST(RtkCrc24q, KnownValues) {
    const char* check = "123456789";
    EXPECT_EQ(crc24q(reinterpret_cast<const std::uint8_t*>(check), 9), 0xCDE703u);
    // The CRC starts from zero, and with a length of zero the null pointer is not read.
    EXPECT_EQ(crc24q(nullptr, 0), 0u);
    // A fixed seed keeps the bytes the same from run to run.
    std::mt19937 random(7);
    // 1029 bytes is the longest frame: 3 of header, the 1023 that a 10-bit length allows, and 3 of
    // CRC.
    std::vector<std::uint8_t> bytes(1029);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // The test compares the CRC under test with a bit-by-bit calculation made apart from it, at
    // lengths from one byte to a full frame.
    for (const int n : {1, 3, 22, 255, 1029})
        EXPECT_EQ(crc24q(bytes.data(), static_cast<std::size_t>(n)),
                  bitwiseCrc24q(bytes.data(), static_cast<std::size_t>(n)));
}

TEST(RtkCrc24q, TheCrcOfARecordedFrame) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    // The first 0xD3 in the file is taken as the start of a frame.
    const std::uint8_t* start = static_cast<const std::uint8_t*>(std::memchr(data.data(), 0xD3, data.size()));
    ASSERT_NE(start, nullptr);
    // The length has 10 bits: the low two of the second byte and all of the third.
    const int length = ((start[1] & 3) << 8) | start[2];
    const std::uint32_t sent = (start[length + 3] << 16) | (start[length + 4] << 8) | start[length + 5];
    // The CRC covers the header as well as the message, hence length + 3 bytes; the sent value
    // stands right behind them, highest byte first.
    EXPECT_EQ(crc24q(start, static_cast<std::size_t>(length + 3)), sent);
}

TEST(RtkRtcm3, A1004WithTwelveSatellitesLightsItsLabelsAndLogsTwoLines) {
    RtkTestBench bench;
    const auto ids = std::vector<int>{1, 2, 5, 7, 9, 12, 15, 19, 24, 28, 31, 32};
    const auto frame1004 = frame(gpsObservations(1004, 100, kTowMs, false, ids));
    bench.chunk(frame1004);
    // Only the CRC is taken off; the length in the log includes the frame header.
    const int frameLen = static_cast<int>(frame1004.size()) - 3;
    EXPECT_EQ(bench.page.lit(), unite({"1004"}, gpsLabels(ids)));
    EXPECT_EQ(bench.page.checkedSignals(), (Names{"GPS L1", "GPS L2"}));
    EXPECT_EQ(bench.log(), (Lines{rtcm3DecodeLine(1004, frameLen), summaryLine(1004, frameLen), hexLine(frame1004)}));
}

TEST(RtkRtcm3, IndicatorsOfEveryObservationMessage) {
    struct Case {
        int type;
        Names checked;
        bool gps;
        // Whether the message also lights its satellites. 1001, 1003, 1009 and 1011 light their
        // own label and signal boxes only.
        bool satellites;
    };
    const Case cases[] = {
        {1001, {"GPS L1"}, true, false},
        {1002, {"GPS L1"}, true, true},
        {1003, {"GPS L1", "GPS L2"}, true, false},
        {1004, {"GPS L1", "GPS L2"}, true, true},
        {1009, {"GLONASS L1"}, false, false},
        {1010, {"GLONASS L1"}, false, true},
        {1011, {"GLONASS L1", "GLONASS L2"}, false, false},
        {1012, {"GLONASS L1", "GLONASS L2"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        RtkTestBench bench;
        // All three numbers lie within the GPS and the GLONASS range, so one list serves both
        // kinds of message.
        const auto sats = std::vector<int>{3, 8, 21};
        const auto bytes = frame(c.gps ? gpsObservations(c.type, 1, kTowMs, true, sats)
                                       : glonassObservations(c.type, 1, 45000000, true, sats));
        bench.chunk(bytes);
        Names expected{std::to_string(c.type)};
        if (c.satellites) expected = unite(expected, c.gps ? gpsLabels(sats) : glonassLabels(sats));
        EXPECT_EQ(bench.page.lit(), expected);
        EXPECT_EQ(bench.page.checkedSignals(), c.checked);
        EXPECT_EQ(bench.log().size(), 3u);
    }
}

TEST(RtkRtcm3, SatelliteNumbersOutsideTheLabelsLightNothing) {
    RtkTestBench bench;
    // 0 and 33 are no satellite, 40 is SBAS PRN 120 (satellite 57, no label).
    bench.chunk(frame(gpsObservations(1002, 1, kTowMs, true, {0, 33, 40, 6})));
    // GPS 6 stands last in the message, so its label also shows that a refused number does not end
    // the reading of the blocks behind it.
    EXPECT_EQ(bench.page.lit(), (Names{"1002", "GPS 6"}));
    RtkTestBench glonass;
    glonass.chunk(frame(glonassObservations(1012, 1, 45000000, true, {0, 25, 24})));
    EXPECT_EQ(glonass.page.lit(), (Names{"1012", "GLONASS 24"}));
}

TEST(RtkRtcm3, SbasTakesASlotAsSatellite57) {
    RtkDecoder decoder;
    RecordingRtkPage page;
    RecordingLog log;
    RtkDisplay display(page, log);
    ManualClock clock(ManualClock::at(2020, 1, 1, 12));
    decoder.display = &display;
    decoder.clock = &clock;
    // The reader is run on a decoder of the test's own, so that the slots can be inspected as well
    // as the page.
    Rtcm3Reader reader(decoder);
    // In the order sent, 40 takes slot 0, 33 is no satellite and uses none, and 5 takes slot 1.
    reader.feed(frame(gpsObservations(1002, 1, kTowMs, false, {40, 33, 5})));
    ASSERT_EQ(decoder.obs_count, 2);
    EXPECT_EQ(decoder.obs[0].sat, 57);
    EXPECT_EQ(decoder.obs[1].sat, 5);
    EXPECT_EQ(decoder.epoch_complete, 0);  // 1002 leaves it
    int week = 0;
    EXPECT_DOUBLE_EQ(timeToGps(decoder.epoch_time, &week), kTowMs * 0.001);
    // The message holds only the time of week. The week number comes from the clock: 2086 began on
    // 2019-12-29.
    EXPECT_EQ(week, 2086);
}

TEST(RtkRtcm3, EpochCompleteFollowsTheSynchronousFlagOf1004And1012) {
    RtkDecoder decoder;
    ManualClock clock(ManualClock::at(2020, 1, 1, 12));
    decoder.clock = &clock;
    Rtcm3Reader reader(decoder);
    // A false synchronous flag says that no further message of this epoch follows, so the epoch is
    // complete.
    reader.feed(frame(gpsObservations(1004, 1, kTowMs, false, {5})));
    EXPECT_EQ(decoder.epoch_complete, 1);
    reader.feed(frame(gpsObservations(1004, 1, kTowMs, true, {5})));
    EXPECT_EQ(decoder.epoch_complete, 0);
    reader.feed(frame(glonassObservations(1012, 1, 45000000, false, {5})));
    EXPECT_EQ(decoder.epoch_complete, 1);
    // The flag is sent as true, which would have cleared epoch_complete had 1003 been allowed to
    // touch it. The 1 left by the 1012 shows that it was not.
    reader.feed(frame(gpsObservations(1003, 1, kTowMs, true, {5})));
    EXPECT_EQ(decoder.epoch_complete, 1);  // 1001 and 1003 leave it
}

TEST(RtkRtcm3, AShortHeaderEnablesNothingButIsLogged) {
    RtkTestBench bench;
    // 7 message bytes: 80 bits with the frame header, the GPS header needs 88.
    const auto bytes = frame(stationMessage(1004, 1, 7));
    bench.chunk(bytes);
    EXPECT_TRUE(bench.page.lit().empty());
    EXPECT_TRUE(bench.page.checkedSignals().empty());
    // The refusal adds no line and drops none: the summary is written whether or not the header
    // could be read.
    EXPECT_EQ(bench.log(), (Lines{rtcm3DecodeLine(1004, 10), summaryLine(1004, 10), hexLine(bytes)}));
    // GLONASS: 85 bits needed, 7 bytes give 80.
    RtkTestBench glonass;
    // The GLONASS header is 61 bits long, three fewer than the GPS one, and 24 + 61 = 85.
    glonass.chunk(frame(stationMessage(1012, 1, 7)));
    EXPECT_TRUE(glonass.page.lit().empty());
    RtkTestBench enough;
    enough.chunk(frame(stationMessage(1012, 1, 8)));  // 88 bits, no satellite
    EXPECT_EQ(enough.page.lit(), Names{"1012"});
}

TEST(RtkRtcm3, SatelliteBlocksAreReadOnlyWhileTheyFit) {
    RtkTestBench bench;
    auto message = gpsObservations(1004, 1, kTowMs, true, {3, 4, 5});
    // Header and three blocks take 64 + 3 x 125 = 439 bits, which fill 55 bytes. The 53 left hold
    // 424 bits, enough for two blocks (314) but not for the third, although the header still
    // announces three.
    message.erase(message.end() - 2, message.end());  // the third block no longer fits
    // The frame is built after the cut, so its length and CRC fit the shorter message and the CRC
    // check passes.
    bench.chunk(frame(message));
    EXPECT_EQ(bench.page.lit(), unite({"1004"}, gpsLabels({3, 4})));
}

TEST(RtkRtcm3, StationFilteringHoldsAcrossChunksUntilTheNextConnect) {
    RtkTestBench bench;
    const auto station7 = frame(message1005(7));
    const auto obs9 = frame(gpsObservations(1004, 9, kTowMs, true, {4, 5}));
    const auto obs7 = frame(gpsObservations(1004, 7, kTowMs, true, {6}));
    bench.chunk(concat(concat(station7, obs9), obs7));
    // Station 9 is refused in between, while the 1004 of station 7 behind it passes, so satellites
    // 4 and 5 stay dark and 6 lights.
    EXPECT_EQ(bench.page.lit(), unite({"1005", "1004"}, gpsLabels({6})));
    const int len9 = static_cast<int>(obs9.size()) - 3;
    const int len7 = static_cast<int>(obs7.size()) - 3;
    // Unlike a refused RTCM 2 message, a refused 1004 still gets its summary line. The log alone
    // does not show that it was ignored; the page does.
    EXPECT_EQ(bench.log(), (Lines{rtcm3DecodeLine(1005, 22), summaryLine(1005, 22), rtcm3DecodeLine(1004, len9),
                                  summaryLine(1004, len9), rtcm3DecodeLine(1004, len7), summaryLine(1004, len7),
                                  hexLine(concat(concat(station7, obs9), obs7))}));
    // The next chunk still knows the station; a connect forgets it.
    RtkTestBench next;
    next.chunk(station7);
    next.chunk(obs9);
    EXPECT_EQ(next.page.lit(), Names{"1005"});
    next.handler.resetAtConnect();
    next.chunk(obs9);
    EXPECT_EQ(next.page.lit(), unite({"1004"}, gpsLabels({4, 5})));
}

TEST(RtkRtcm3, AStationMessageOverwritesTheStation) {
    RtkTestBench bench;
    // The 1004 comes from station 9. It would be refused if the 1005 of station 7 still counted,
    // so the last station message wins.
    bench.chunk(concat(concat(frame(message1005(7)), frame(stationMessage(1006, 9, 21))),
                       frame(gpsObservations(1004, 9, kTowMs, true, {4}))));
    EXPECT_EQ(bench.page.lit(), unite({"1005", "1006", "1004"}, gpsLabels({4})));
}

// Whether a station message of `bytes` message bytes is accepted: it lights its label and sets
// the station, so that a 1004 of another station in the same chunk is refused.
bool accepted(const std::vector<std::uint8_t>& message, int type) {
    RtkTestBench bench;
    // The test messages come from station 7. If one is rejected the station stays unset and the
    // 1004 of station 99 passes.
    bench.chunk(concat(frame(message), frame(gpsObservations(1004, 99, kTowMs, true, {4}))));
    const Names names = bench.page.lit();
    const bool lit = names.count(std::to_string(type)) != 0;
    const bool filtered = names.count("1004") == 0;
    EXPECT_EQ(lit, filtered) << "label and station must go together";
    // A decode and a summary line for each of the two messages, then the hex line. Rejection
    // changes none of these counts.
    EXPECT_EQ(bench.log().size(), 5u);
    return lit;
}

TEST(RtkRtcm3, LengthRulesOfTheStationMessages) {
    EXPECT_TRUE(accepted(message1005(7, 19), 1005));
    // A 1005 must have exactly 19 message bytes, so one more is refused as well as one less. A
    // 1006 needs at least 21 and may be longer.
    EXPECT_FALSE(accepted(message1005(7, 20), 1005));
    EXPECT_FALSE(accepted(message1005(7, 18), 1005));
    EXPECT_FALSE(accepted(stationMessage(1006, 7, 20), 1006));
    EXPECT_TRUE(accepted(stationMessage(1006, 7, 21), 1006));
    EXPECT_TRUE(accepted(stationMessage(1006, 7, 40), 1006));
    // 1007: 8 x frame_len >= 8N + 64, that is at least N + 5 message bytes.
    EXPECT_TRUE(accepted(message1007(7, 0), 1007));
    EXPECT_TRUE(accepted(message1007(7, 12), 1007));
    // For N = 12 there are 17 message bytes and a frame length of 20: 8 x 20 = 160 just meets 8 x
    // 12 + 64 = 160. One byte less gives 152.
    auto short1007 = message1007(7, 12);
    short1007.pop_back();
    EXPECT_FALSE(accepted(short1007, 1007));
    // 1008: at least N + M + 6 message bytes.
    EXPECT_TRUE(accepted(message1008(7, 14, 0), 1008));
    EXPECT_TRUE(accepted(message1008(7, 5, 9), 1008));
    EXPECT_TRUE(accepted(message1008(7, 5, 9, 1), 1008));
    auto cut1008 = message1008(7, 5, 9);  // N + M + 6 bytes
    // With N = 5 and M = 9 the message has exactly the 20 bytes it needs; 19 are too few.
    cut1008.pop_back();
    EXPECT_FALSE(accepted(cut1008, 1008));
}

TEST(RtkRtcm3, OtherMessageNumbersGiveExactlyTheTwoLines) {
    for (const int type : {1013, 1000, 1019, 1077, 4095}) {
        SCOPED_TRACE(type);
        RtkTestBench bench;
        // Nine message bytes and the header give the length 12 in both lines.
        const auto bytes = frame(stationMessage(type, 7, 9));
        bench.chunk(bytes);
        EXPECT_TRUE(bench.page.lit().empty());
        EXPECT_TRUE(bench.page.checkedSignals().empty());
        EXPECT_EQ(bench.log(), (Lines{rtcm3DecodeLine(type, 12), summaryLine(type, 12), hexLine(bytes)}));
    }
}

TEST(RtkRtcm3, AFrameOfLengthZeroTakesItsNumberFromTheCrc) {
    RtkTestBench bench;
    const auto bytes = frame({});
    ASSERT_EQ(bytes.size(), 6u);
    bench.chunk(bytes);
    // The number is read from the 12 bits behind the header, where an empty message already has
    // its CRC. For D3 00 00 the CRC is 47 EA 4B, so the number logged is 0x47E = 1150.
    const int type = (bytes[3] << 4) | (bytes[4] >> 4);
    EXPECT_EQ(bench.log(), (Lines{rtcm3DecodeLine(type, 3), summaryLine(type, 3), hexLine(bytes)}));
}

TEST(RtkRtcm3, ABadCrcIsLoggedWithTheRtcm2Text) {
    RtkTestBench bench;
    const std::vector<std::uint8_t> bytes{0xD3, 0x00, 0x00, 0x01, 0x02, 0x03};
    bench.chunk(bytes);
    // The RTCM 2 reader starts its line with the same words. What follows tells them apart: len
    // for a frame here, i for a bit position there.
    EXPECT_EQ(bench.log(), (Lines{"rtcm2 partity error: len = 3", hexLine(bytes)}));
    RtkTestBench corrupted;
    auto frame1005 = frame(message1005(7));
    // Byte 10 lies within the message, so the length is still read as 19 and the check runs over
    // the right bytes. After the failure there is neither a decode nor a summary line.
    frame1005[10] ^= 0x10;
    corrupted.chunk(frame1005);
    EXPECT_EQ(corrupted.log(), (Lines{"rtcm2 partity error: len = 22", hexLine(frame1005)}));
    EXPECT_TRUE(corrupted.page.lit().empty());
}

TEST(RtkRtcm3, AFalseHeaderDoesNotHideTheFrameBehindIt) {
    RtkTestBench bench;
    // A false header of length 2 takes in the start of a real frame; its check fails and the
    // search goes on from the byte after its preamble.
    const auto real = frame(message1005(7));
    // The false candidate spans 3 + 2 + 3 = 8 bytes, five of them from the real frame, and is
    // logged with len = 5. Skipping all eight would lose the real preamble.
    const auto bytes = concat({0xD3, 0x00, 0x02}, real);
    bench.chunk(bytes);
    EXPECT_EQ(bench.page.lit(), Names{"1005"});
    EXPECT_EQ(bench.log(), (Lines{"rtcm2 partity error: len = 5", rtcm3DecodeLine(1005, 22), summaryLine(1005, 22),
                                  hexLine(bytes)}));
    // Garbage that holds no 0xD3 is skipped and the frame behind it is found.
    RtkTestBench garbage;
    garbage.chunk(concat({0x00, 0xFF, 0x12}, real));
    EXPECT_EQ(garbage.page.lit(), Names{"1005"});
}

TEST(RtkRtcm3, AFailedCheckIsLoggedOnceForTheBytesItsCandidateSpans) {
    // D3 00 06 eight times: a candidate of 12 bytes at every third byte, each failing its check.
    // A line for the one at 0 and the next that starts past it, at 12; the frame behind them all
    // is found.
    std::vector<std::uint8_t> bytes;
    // The candidates start at 0, 3, 6 and so on up to 21. The one at 0 reaches to byte 11, so
    // those at 3, 6 and 9 fail silently; the one at 12 is logged and covers 15, 18 and 21. The
    // real frame starts at 24.
    for (int i = 0; i < 8; ++i) bytes.insert(bytes.end(), {0xD3, 0x00, 0x06});
    const auto real = frame(message1005(7));
    bytes = concat(bytes, real);
    RtkTestBench bench;
    bench.chunk(bytes);
    EXPECT_EQ(bench.log(), (Lines{"rtcm2 partity error: len = 9", "rtcm2 partity error: len = 9",
                                  rtcm3DecodeLine(1005, 22), summaryLine(1005, 22), hexLine(bytes)}));
}

TEST(RtkRtcm3, AFrameSplitOverTwoChunksIsDecodedWhereverTheCut) {
    const auto bytes = frame(gpsObservations(1004, 1, kTowMs, true, {4, 5, 6}));
    const int length = static_cast<int>(bytes.size()) - 3;
    // The cuts fall in the header, the message and the CRC in turn.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const std::vector<std::uint8_t> tail(bytes.begin() + static_cast<long>(cut), bytes.end());
        RtkTestBench bench;
        bench.chunk(head);
        bench.chunk(tail);
        EXPECT_EQ(bench.page.lit(), unite({"1004"}, gpsLabels({4, 5, 6})));
        // The decode lines belong to the second chunk, because nothing is decoded before the last
        // CRC byte has arrived.
        EXPECT_EQ(bench.log(),
                  (Lines{hexLine(head), rtcm3DecodeLine(1004, length), summaryLine(1004, length), hexLine(tail)}));
    }
}

TEST(RtkRtcm3, AFrameLongerThanAChunkIsDecoded) {
    const auto bytes = frame(gpsObservations(1004, 1, kTowMs, true, range(1, 20)));
    // Twenty satellites take 64 + 20 x 125 = 2564 bits, that is 321 message bytes and a frame of
    // 327, so it spreads over one chunk of 256 and one of 71.
    ASSERT_GT(bytes.size(), 256u);
    RtkTestBench bench;
    for (std::size_t at = 0; at < bytes.size(); at += 256)
        bench.chunk(std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at),
                                              bytes.begin() + static_cast<long>(std::min(at + 256, bytes.size()))));
    EXPECT_EQ(bench.page.lit(), unite({"1004"}, gpsLabels(range(1, 20))));
    EXPECT_EQ(bench.page.checkedSignals().size(), 2u);
}

TEST(RtkRtcm3, AConnectOrAModeChangeDropsAFrameBegun) {
    const auto bytes = frame(message1005(7));
    // The header and seven message bytes, so the length is known and the reader is waiting for the
    // rest.
    const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 10);
    const std::vector<std::uint8_t> tail(bytes.begin() + 10, bytes.end());
    for (const bool connect : {true, false}) {
        SCOPED_TRACE(connect ? "connect" : "mode change");
        RtkTestBench bench;
        bench.chunk(head);
        if (connect)
            bench.handler.resetAtConnect();
        else
            bench.handler.restartReading();
        bench.chunk(tail);
        EXPECT_TRUE(bench.page.lit().empty());
        // The leftover tail must not hold up or spoil a frame that arrives complete.
        bench.chunk(bytes);  // the next whole frame is read
        EXPECT_EQ(bench.page.lit(), Names{"1005"});
    }
}

// The RTCM 2 and RTCM 3 readers read the same bytes, each with a state of its own: what one has
// begun never changes what the other finds.
TEST(RtkReadersApart, AnRtcm2MessageCutByTheChunkEndIsCompletedByTheNextAndNoRtcm3CheckFails) {
    const auto message = Rtcm2Encoder::encode(3, 7, 100, 1, {0x111111, 0x222222, 0x333333, 0x444444});
    // Five of the six words, at five bytes each.
    const std::vector<std::uint8_t> head(message.begin(), message.begin() + 25);
    const std::vector<std::uint8_t> tail(message.begin() + 25, message.end());
    RtkDecoder decoder;
    Rtcm2Reader alone;
    for (const std::uint8_t b : head) alone.feed(decoder, b);
    // Confirms on a reader of its own that the cut really leaves a message unfinished; without
    // that the rest of the test would show nothing.
    ASSERT_EQ(alone.messageBytes(), 15);  // five of the message's six words
    RtkTestBench bench;
    bench.chunk(head);
    EXPECT_EQ(bench.log(), Lines{hexLine(head)});
    bench.chunk(tail);
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 3"});
    // This text comes only from a failed RTCM 3 check; a parity failure of RTCM 2 has i in place
    // of len. The bytes of the message lie between 0x40 and 0x7F, so none can be taken for the
    // 0xD3 preamble.
    for (const std::string& line : bench.log()) EXPECT_EQ(line.find("partity error: len"), std::string::npos);
}

TEST(RtkReadersApart, AnRtcm2PreambleAtTheEndKeepsTheRtcm3FrameAtTheStart) {
    // The chunk starts with a good 1005 and ends with a lone RTCM 2 first word.
    const auto real = frame(message1005(7));
    // The last two bits that the 1005's 6-of-8-looking bytes shift in are D29* and D30* for the
    // word behind it.
    int d29 = 0, d30 = 0;
    // The RTCM 2 reader also takes in those bytes of the frame that have 01 as their top bits. The
    // loop keeps bits 4 and 5 of the last such byte, the two most recently shifted in; a word
    // encoded with other preceding bits could fail its parity.
    for (const std::uint8_t b : real)
        if ((b & 0xC0) == 0x40) {
            d29 = (b >> 4) & 1;
            d30 = (b >> 5) & 1;
        }
    Rtcm2Encoder word;
    word.setPreviousParity(d29, d30);
    // A first header word: preamble, type 18 and station 5, together 0x664805.
    word.word((0x66u << 16) | (18u << 10) | 5u);
    const auto bytes = concat(real, word.bytes());
    RtkDecoder decoder;
    Rtcm2Reader alone;
    for (const std::uint8_t b : bytes) alone.feed(decoder, b);
    ASSERT_EQ(alone.messageBytes(), 3);  // the RTCM 2 reader holds the word
    RtkTestBench bench;
    bench.chunk(bytes);
    // The RTCM 2 message begun at the end neither holds back nor replaces the 1005, and it logs
    // nothing itself, as its second word never comes.
    EXPECT_EQ(bench.log(), (Lines{rtcm3DecodeLine(1005, 22), summaryLine(1005, 22), hexLine(bytes)}));
    EXPECT_EQ(bench.page.lit(), Names{"1005"});
}

TEST(RtkReadersApart, TheLengthOfAnRtcm2MessageIsNoRtcm3FramesLength) {
    // A whole type 23 message (2 data words), then the first word of another.
    Rtcm2Encoder encoder;
    encoder.message(23, 7, 100, 1, {0x414243, 0x444546});
    // The same encoder goes on, so this word's parity follows from the message before it. It
    // leaves the RTCM 2 reader with a new message begun while the length 12 of the finished one is
    // still known.
    encoder.word((0x66u << 16) | (24u << 10) | 7u);
    const auto bytes = encoder.bytes();
    RtkTestBench bench;
    bench.chunk(bytes);
    char summary[96];
    // Formatted here because the summaryLine helper of these tests writes the RTCM 3 form.
    std::snprintf(summary, sizeof summary, "RTCM2: type = %2d len = %3d zcnt = %7.1f staid = %3d seqno = %1d", 23, 12,
                  60.0, 7, 1);
    // The list is complete: neither the length 12 nor the word begun leads to a line from the RTCM
    // 3 reader.
    EXPECT_EQ(bench.log(), (Lines{"decode_rtcm2: type = 23 len = 12", summary, hexLine(bytes)}));
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 23"});
}

}  // namespace

// The RTCM 2 reader and decoder of the RTK monitor, through the RTK chunk handler, with
// messages built by a test-side encoder from RTCM 10402.3 and IS-GPS-200.
#include "rtcm/Rtcm2Words.h"
#include "rtk/Rtcm2.h"
#include "rtk/RtkTestBench.h"
#include "support/Rtcm2TestEncoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace rtktest;
using Names = std::set<std::string>;
using Lines = std::vector<std::string>;

// One satellite of a type 18 or 19 message.
struct Sat {
    // Sent in five bits, so 32 goes out as 0.
    int id = 0;
    bool glonass = false;
    // The sync bit of the block. When it is 0 in the last block of a message, the decoder marks
    // the epoch complete.
    bool moreFollow = false;
};

// frameLen counts three bytes for each 24-bit word, the two header words included: 6 + 3 x data
// words. Four data words give 18.
std::string rtcm2DecodeLine(int type, int frameLen) {
    return "decode_rtcm2: type = " + std::to_string(type) + " len = " + std::to_string(frameLen);
}

// The z-count is given here in seconds, not as the field of the message: field 100 is 60.0 and
// field 2057 is 1234.2.
std::string summaryLine(int type, int frameLen, double z, int station, int seq) {
    char line[128];
    std::snprintf(line, sizeof line, "RTCM2: type = %2d len = %3d zcnt = %7.1f staid = %3d seqno = %1d", type, frameLen,
                  z, station, seq);
    return line;
}

struct Message {
    int type;
    int station;
    // In steps of 0.6 s. Values from 6000, one hour, are refused by the decoder.
    int zcountField;
    int sequence;
    std::vector<std::uint32_t> data;
};

// Messages back to back, as a reference station sends them: each word's parity continues from
// the word before.
std::vector<std::uint8_t> stream(const std::vector<Message>& messages) {
    // One encoder serves the whole list. Messages encoded one by one and then joined would each
    // start from parity bits of zero, which need not match the end of the message before.
    Rtcm2Encoder encoder;
    for (const Message& m : messages) encoder.message(m.type, m.station, m.zcountField, m.sequence, m.data);
    return encoder.bytes();
}

// Four data words are the fewest with which a type 3 is accepted; the frame length is then 6 + 4 x
// 3 = 18.
const std::vector<std::uint32_t> kType3Words{0x123456, 0x654321, 0x0F0F0F, 0xF0F0F0};

// Data words of type 18 or 19: the frequency/time word, then two words per satellite:
// multiple-message (sync) bit, P-code bit, GLONASS bit, satellite ID (0 = 32), data quality,
// loss-of-continuity, and the 32-bit phase or range.
std::vector<std::uint32_t> type18Words(int frequency, std::vector<Sat> sats = {{2}, {6}, {12, false, false}}) {
    // 0.4 s in microseconds, which fits the 20-bit field. With the three default satellites the
    // result has 1 + 2 x 3 = 7 words, so the frame length is 6 + 21 = 27.
    const std::uint32_t timeOfMeasurementUs = 400000;
    const std::uint32_t phase = 0x12345678u;
    std::vector<std::uint32_t> words;
    words.push_back((static_cast<std::uint32_t>(frequency & 3) << 22) | (timeOfMeasurementUs & 0xFFFFFu));
    for (const Sat& s : sats) {
        // The first word of a block carries the flags and the top 8 bits of the phase. GPS 6
        // without a following message gives 0x400000 + 0x060000 + 0x4000 + 0x12 = 0x464012; the
        // second word is then 0x345678.
        words.push_back((static_cast<std::uint32_t>(s.moreFollow) << 23) | (1u << 22) |
                        (static_cast<std::uint32_t>(s.glonass) << 21) | ((s.id & 0x1F) << 16) | (2u << 13) |
                        (phase >> 24));
        words.push_back(phase & 0xFFFFFFu);
    }
    return words;
}

// The 30-bit word as the shift register holds it: D29*, D30*, then D1..D30 of the word.
std::uint32_t registerOf(int d29, int d30, std::uint32_t data) {
    Rtcm2Encoder encoder;
    // The two bits before a word enter its parity, and D30* also decides whether its data bits go
    // out inverted, so they must be set before the word is encoded.
    encoder.setPreviousParity(d29, d30);
    encoder.word(data);
    const auto bytes = encoder.bytes();
    std::uint32_t reg = (static_cast<std::uint32_t>(d29) << 31) | (static_cast<std::uint32_t>(d30) << 30);
    int bit = 29;
    // Each byte carries six bits, the first one sent in bit 0. Walking k upwards while bit counts
    // down from 29 puts D1 at bit 29 and, after five bytes, D30 at bit 0.
    for (const std::uint8_t b : bytes)
        for (int k = 0; k < 6; ++k) reg |= static_cast<std::uint32_t>((b >> k) & 1) << bit--;
    return reg;
}

TEST(RtkRtcm2Parity, WordsOfTheStandardPassAndAnyFlippedBitFails) {
    for (const std::uint32_t data : {0x000000u, 0x660000u, 0xABCDEFu, 0xFFFFFFu, 0x123456u})
        for (int d29 = 0; d29 <= 1; ++d29)
            for (int d30 = 0; d30 <= 1; ++d30) {
                SCOPED_TRACE(testing::Message() << std::hex << data << " " << d29 << d30);
                const std::uint32_t reg = registerOf(d29, d30, data);
                const auto upright = checkGpsWordParity(reg);
                ASSERT_TRUE(upright.has_value());
                // With D30* = 1 the data bits in the register are inverted. The parity check hands
                // back the upright word, so the same data comes out for all four pairs of
                // preceding bits.
                EXPECT_EQ(rtcm2DataBits(*upright), data);
                // Only the 30 bits of the word itself are flipped; the two bits carried over from
                // the word before, at 30 and 31, are left alone.
                for (int bit = 0; bit < 30; ++bit) EXPECT_FALSE(checkGpsWordParity(reg ^ (1u << bit)).has_value());
            }
}

TEST(RtkRtcm2Reader, BytesOutsideTheSixOfEightRangeChangeNothing) {
    RtkDecoder decoder;
    Rtcm2Reader reader;
    // Only 0x40 to 0x7F carry data bits. The other 192 values are fed here, and the register must
    // still be zero at the end.
    for (int b = 0; b < 256; ++b)
        if ((b & 0xC0) != 0x40) reader.feed(decoder, static_cast<std::uint8_t>(b));
    EXPECT_EQ(reader.wordRegister(), 0u);
    EXPECT_EQ(reader.messageBytes(), 0);
    // Interleaved with a message (CR LF after every byte), they do not disturb it.
    const auto message = Rtcm2Encoder::encode(23, 7, 100, 1, {0x414243});
    std::vector<std::uint8_t> noisy;
    // The fillers cover both ways of being outside the range: 0x0D, 0x0A and 0x00 have top bits
    // 00, 0xC3 has 11. None is 0xD3, so the RTCM 3 reader finds no preamble here either.
    for (const std::uint8_t b : message) noisy.insert(noisy.end(), {b, 0x0D, 0x0A, 0xC3, 0x00});
    RtkTestBench bench;
    bench.chunk(noisy);
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 23"});
}

TEST(RtkRtcm2, Type3LightsItsLabelAndSetsTheStation) {
    RtkTestBench bench;
    // The z-count field 2057 x 0.6 s gives the 1234.2 of the summary line.
    const auto bytes = Rtcm2Encoder::encode(3, 7, 2057, 3, kType3Words);
    bench.chunk(bytes);
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 3"});
    EXPECT_TRUE(bench.page.checkedSignals().empty());
    // The hex line of a chunk comes last, after the lines of the messages that were completed in
    // it.
    EXPECT_EQ(bench.log(), (Lines{rtcm2DecodeLine(3, 18), summaryLine(3, 18, 1234.2, 7, 3), hexLine(bytes)}));
}

TEST(RtkRtcm2, Type3WithFewerThanFourDataWordsIsRejectedWithoutALineOfItsOwn) {
    RtkTestBench bench;
    // Three data words give a length of 6 + 9 = 15. The refusal shows only in the missing label;
    // the decode and summary lines are written as for an accepted message.
    const auto bytes = Rtcm2Encoder::encode(3, 7, 100, 0, {1, 2, 3});
    bench.chunk(bytes);
    EXPECT_TRUE(bench.page.lit().empty());
    EXPECT_EQ(bench.log(), (Lines{rtcm2DecodeLine(3, 15), summaryLine(3, 15, 60.0, 7, 0), hexLine(bytes)}));
}

TEST(RtkRtcm2, TheStationOf3FiltersA18FromAnotherStationUntilTheNextConnect) {
    const auto bytes = stream({{3, 7, 100, 0, kType3Words}, {18, 5, 100, 1, type18Words(0)}});
    RtkTestBench bench;
    bench.chunk(bytes);
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 3"});
    // The type 18 has its decode line but no summary line: the station check ends the decoding
    // between the two.
    EXPECT_EQ(bench.log(),
              (Lines{rtcm2DecodeLine(3, 18), summaryLine(3, 18, 60.0, 7, 0), rtcm2DecodeLine(18, 27), hexLine(bytes)}));
    const auto other = Rtcm2Encoder::encode(18, 5, 100, 1, type18Words(0));
    bench.chunk(other);  // a later read still knows the station
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 3"});
    bench.handler.resetAtConnect();
    // The same bytes that were refused above are accepted now, because the connect has cleared
    // station 7.
    bench.chunk(other);
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 18"});
}

TEST(RtkRtcm2, Types22And23And24SetTheStation) {
    for (const int type : {22, 23, 24}) {
        SCOPED_TRACE(type);
        // The type 19 from station 8 is the probe. It is refused, and so has no summary line, only
        // if the first message has set station 9.
        const auto bytes = stream({{type, 9, 100, 0, {0x414243, 0x444546}}, {19, 8, 100, 1, type18Words(2)}});
        RtkTestBench bench;
        bench.chunk(bytes);
        // Type 22 sets the station although it has no label to light.
        const Names expected = type == 22 ? Names{} : Names{"RTCM2 " + std::to_string(type)};
        EXPECT_EQ(bench.page.lit(), expected);
        EXPECT_EQ(bench.log(), (Lines{rtcm2DecodeLine(type, 12), summaryLine(type, 12, 60.0, 9, 0),
                                      rtcm2DecodeLine(19, 27), hexLine(bytes)}));
    }
}

TEST(RtkRtcm2, AMessageFromTheSameStationPassesAndOtherTypesAreOnlyLogged) {
    RtkTestBench bench;
    // The type 24 sets station 9, and the other two carry the same station. Type 1 has no label,
    // but having passed the station check it still gets its summary line.
    const auto bytes =
        stream({{24, 9, 100, 0, {1, 2, 3, 4, 5}}, {1, 9, 100, 1, {1, 2, 3, 4, 5}}, {18, 9, 100, 2, type18Words(2)}});
    bench.chunk(bytes);
    EXPECT_EQ(bench.page.lit(), (Names{"RTCM2 24", "RTCM2 18"}));
    EXPECT_EQ(bench.log(), (Lines{rtcm2DecodeLine(24, 21), summaryLine(24, 21, 60.0, 9, 0), rtcm2DecodeLine(1, 21),
                                  summaryLine(1, 21, 60.0, 9, 1), rtcm2DecodeLine(18, 27),
                                  summaryLine(18, 27, 60.0, 9, 2), hexLine(bytes)}));
}

TEST(RtkRtcm2, TheZCountLimit) {
    RtkTestBench bench;
    // 6000 x 0.6 s is a full hour. Such a message is dropped after its decode line: no label, no
    // summary and no station.
    const auto at3600 = Rtcm2Encoder::encode(23, 7, 6000, 0, {1});
    bench.chunk(at3600);
    EXPECT_TRUE(bench.page.lit().empty());
    EXPECT_EQ(bench.log(), (Lines{rtcm2DecodeLine(23, 9), hexLine(at3600)}));
    RtkTestBench below;
    // One step lower, 5999 x 0.6 = 3599.4 s, is the largest z-count accepted.
    const auto at3599 = Rtcm2Encoder::encode(23, 7, 5999, 0, {1});
    below.chunk(at3599);
    EXPECT_EQ(below.page.lit(), Names{"RTCM2 23"});
    EXPECT_EQ(below.log(), (Lines{rtcm2DecodeLine(23, 9), summaryLine(23, 9, 3599.4, 7, 0), hexLine(at3599)}));
    // The text is spelled out, so a format mistake shared with the summaryLine helper would show
    // up here.
    EXPECT_EQ(below.log()[1], "RTCM2: type = 23 len =   9 zcnt =  3599.4 staid =   7 seqno = 0");
}

TEST(RtkRtcm2, TheSummaryLineOfAType18) {
    RtkTestBench bench;
    std::vector<std::uint32_t> words = type18Words(0, {{1}, {2}, {3}, {4}});
    // Four satellites take 1 + 2 x 4 = 9 words; this extra one is only half a satellite block and
    // is there for the length.
    words.push_back(0);  // 10 data words, frame_len 36
    bench.chunk(Rtcm2Encoder::encode(18, 100, 2057, 3, words));
    ASSERT_EQ(bench.log().size(), 3u);
    EXPECT_EQ(bench.log()[1], "RTCM2: type = 18 len =  36 zcnt =  1234.2 staid = 100 seqno = 3");
}

TEST(RtkRtcm2, FrequencyIndicatorOfTypes18And19) {
    for (const int type : {18, 19})
        for (int f = 0; f <= 3; ++f) {
            SCOPED_TRACE(testing::Message() << type << " f=" << f);
            RtkTestBench bench;
            const auto bytes = Rtcm2Encoder::encode(type, 5, 100, 0, type18Words(f));
            bench.chunk(bytes);
            // Indicators 0 and 2 are accepted, 1 and 3 refused.
            const bool accepted = f % 2 == 0;
            EXPECT_EQ(bench.page.lit(), accepted ? Names{"RTCM2 " + std::to_string(type)} : Names{});
            Lines expected{rtcm2DecodeLine(type, 27)};
            // Only type 18 reports the refusal, between its decode line and its summary line. A
            // refused type 19 merely lacks its label.
            if (!accepted && type == 18) expected.push_back("rtcm2 18 not supported frequency");
            expected.push_back(summaryLine(type, 27, 60.0, 5, 0));
            expected.push_back(hexLine(bytes));
            EXPECT_EQ(bench.log(), expected);
        }
}

TEST(RtkRtcm2, Types18And19WithoutDataWords) {
    RtkTestBench bench;
    // Without data words the frequency/time word is missing too. Type 18 logs a length error for
    // this; type 19, further down, is refused without a line.
    const auto type18 = Rtcm2Encoder::encode(18, 5, 100, 0, {});
    bench.chunk(type18);
    EXPECT_TRUE(bench.page.lit().empty());
    EXPECT_EQ(bench.log(), (Lines{rtcm2DecodeLine(18, 6), "rtcm2 18 length error", summaryLine(18, 6, 60.0, 5, 0),
                                  hexLine(type18)}));
    RtkTestBench bench19;
    const auto type19 = Rtcm2Encoder::encode(19, 5, 100, 0, {});
    bench19.chunk(type19);
    EXPECT_TRUE(bench19.page.lit().empty());
    EXPECT_EQ(bench19.log(), (Lines{rtcm2DecodeLine(19, 6), summaryLine(19, 6, 60.0, 5, 0), hexLine(type19)}));
}

TEST(RtkRtcm2, AMessageWithoutDataWordsCompletesAfterItsSecondWord) {
    RtkDecoder decoder;
    Rtcm2Reader reader;
    const auto bytes = Rtcm2Encoder::encode(23, 7, 100, 0, {});
    // Two words of five 6-bit bytes each.
    ASSERT_EQ(bytes.size(), 10u);
    // Stops one byte short. Nine bytes hold the first word and 24 bits of the second, so only the
    // first word's 3 bytes are counted.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) reader.feed(decoder, bytes[i]);
    EXPECT_EQ(reader.messageBytes(), 3);
    EXPECT_EQ(decoder.station_id, 0);
    reader.feed(decoder, bytes.back());  // the last bits of the second word
    // Completing a message sets the byte count back to 0 for the next search, while the length of
    // the finished message, 6, can still be read. The station number shows that the message was
    // also decoded.
    EXPECT_EQ(reader.messageBytes(), 0);
    EXPECT_EQ(reader.messageLength(), 6);
    EXPECT_EQ(decoder.station_id, 7);
}

TEST(RtkRtcm2, SatelliteBlocksTakeSlots) {
    RtkDecoder decoder;
    Rtcm2Reader reader;
    ManualClock clock(ManualClock::at(2020, 1, 1, 12, 1, 0));
    // A z-count gives only the time within an hour; the day and the hour have to come from the
    // clock.
    decoder.clock = &clock;
    // ID 0 is GPS 32; with the GLONASS bit it is no satellite; the last block's sync bit is 0.
    const auto bytes =
        Rtcm2Encoder::encode(18, 5, 100, 0, type18Words(0, {{0, false, true}, {0, true, true}, {7, false, false}}));
    const auto both = stream({{18, 5, 100, 0, type18Words(0, {{0, false, true}, {0, true, true}, {7, false, false}})},
                              {18, 5, 100, 1, type18Words(0, {{7, true, true}})}});
    // The second message has two header words and three data words, 5 x 5 = 25 bytes. The first
    // bytes.size() bytes of both are therefore exactly the first message, and the loops below can
    // feed the two apart.
    ASSERT_EQ(both.size(), bytes.size() + 25);
    for (std::size_t i = 0; i < bytes.size(); ++i) reader.feed(decoder, both[i]);
    // Three blocks were sent, but the GLONASS block with ID 0 takes no slot, so GPS 7 follows
    // directly on GPS 32.
    ASSERT_EQ(decoder.obs_count, 2);
    EXPECT_EQ(decoder.obs[0].sat, 32);
    EXPECT_EQ(decoder.obs[1].sat, 7);
    EXPECT_EQ(decoder.epoch_complete, 1);
    // z = 60 s into the hour of the clock's GPS time 12:01:15, plus 0.4 s time of measurement.
    int week = 0;
    // 2020-01-01 was a Wednesday, three days into the GPS week: 3 x 86400 = 259200.
    EXPECT_NEAR(timeToGps(decoder.obs[1].time, &week), 259200 + 12 * 3600 + 60.4, 1e-6);
    // GLONASS 7, measured at the same moment, is taken as UTC and moved to GPS time by the 18 leap
    // seconds of 2020: another epoch, so the table starts again.
    for (std::size_t i = bytes.size(); i < both.size(); ++i) reader.feed(decoder, both[i]);
    ASSERT_EQ(decoder.obs_count, 1);
    EXPECT_NEAR(timeToGps(decoder.obs[0].time, &week), 259200 + 12 * 3600 + 78.4, 1e-6);
    // The only block of the second message has its sync bit set, so the flag left by the first
    // message is cleared and not set again.
    EXPECT_EQ(decoder.epoch_complete, 0);
}

TEST(RtkRtcm2, APreambleSentInvertedIsFound) {
    // A word whose D30 is 1 ahead of the message: the message's data bits, preamble included,
    // are then sent inverted.
    Rtcm2Encoder encoder;
    std::uint32_t filler = 0;
    // Tries data words 0, 1, 2 and so on, each in a new encoder, because the parity depends on
    // what was encoded before. The word found goes into an equally new encoder below and so ends
    // the same way.
    for (;; ++filler) {
        Rtcm2Encoder probe;
        probe.word(filler);
        if (probe.lastD30() == 1) break;
    }
    encoder.word(filler);
    ASSERT_EQ(encoder.lastD30(), 1);
    encoder.message(24, 7, 100, 2, {0x414243, 0x444546});
    const auto bytes = encoder.bytes();
    // The preamble as sent: 0x99, first bit in bit 0 of each byte.
    ASSERT_EQ(bytes[5], 0x59);
    // The filler word fills bytes 0 to 4. 0x99 is sent as 1,0,0,1,1,0 and then 0,1: the first six
    // give 0x19, plus the 0x40 of a data byte 0x59, and the last two stand in the low bits of byte
    // 6 as 2.
    ASSERT_EQ(bytes[6] & 3, 2);
    RtkTestBench bench;
    bench.chunk(bytes);
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 24"});
    EXPECT_EQ(bench.log(), (Lines{rtcm2DecodeLine(24, 12), summaryLine(24, 12, 60.0, 7, 2), hexLine(bytes)}));
}

TEST(RtkRtcm2, AParityFailureOnByteBoundariesIsLoggedAtBit5) {
    auto bytes = Rtcm2Encoder::encode(3, 7, 100, 0, kType3Words);
    // Byte 17 belongs to bytes 15 to 19, the fourth word. The flip stays within the six data bits,
    // so the byte still counts as data and only the parity fails. The word ends on the last of the
    // six bits, hence i = 5.
    bytes[17] ^= 0x04;  // a bit of the fourth word
    RtkTestBench bench;
    bench.chunk(bytes);
    EXPECT_TRUE(bench.page.lit().empty());
    EXPECT_EQ(bench.log(), (Lines{"rtcm2 partity error: i = 5", hexLine(bytes)}));
}

TEST(RtkRtcm2, AParityFailureMidByteIsLoggedAtItsBit) {
    Rtcm2Encoder encoder;
    // The fourth word now covers stream bits 92 to 121, and 121 is bit 1 of its byte. The flip
    // below hits stream bit 102, so it is still the fourth word that fails.
    encoder.rawBits({0, 0});  // words end at bit 1 of a byte
    encoder.message(3, 7, 100, 0, kType3Words);
    auto bytes = encoder.bytes();
    bytes[17] ^= 0x01;
    RtkTestBench bench;
    bench.chunk(bytes);
    ASSERT_FALSE(bench.log().empty());
    EXPECT_EQ(bench.log().front(), "rtcm2 partity error: i = 1");
    EXPECT_TRUE(bench.page.lit().empty());
}

TEST(RtkRtcm2, TheRestOfTheByteThatEndsAMessageIsNotUsed) {
    // Two messages back to back, starting 3 bits into the stream: the first ends at bit 2 of a
    // byte, whose bits 3..5 start the second, which is therefore never seen.
    Rtcm2Encoder encoder;
    // The first message takes 3 x 30 bits, so its last one is stream bit 92, which is bit 2 of its
    // byte.
    encoder.rawBits({0, 0, 0});
    encoder.message(23, 7, 100, 0, {0x414243});
    encoder.message(24, 7, 100, 1, {0x414243});
    const auto bytes = encoder.bytes();
    RtkTestBench bench;
    bench.chunk(bytes);
    EXPECT_EQ(bench.page.lit(), Names{"RTCM2 23"});
    // The decode and summary lines of the first message and the hex line; the second leaves no
    // trace.
    EXPECT_EQ(bench.log().size(), 3u);
    // Aligned on bytes, both are decoded.
    Rtcm2Encoder aligned;
    aligned.message(23, 7, 100, 0, {0x414243});
    aligned.message(24, 7, 100, 1, {0x414243});
    RtkTestBench both;
    // Each message now fills 15 whole bytes, so no byte is shared between the two.
    both.chunk(aligned.bytes());
    EXPECT_EQ(both.page.lit(), (Names{"RTCM2 23", "RTCM2 24"}));
}

TEST(RtkRtcm2, AMessageSplitOverTwoChunksIsDecodedWhereverTheCut) {
    const auto bytes = Rtcm2Encoder::encode(3, 7, 100, 0, kType3Words);
    // The 30 bytes are cut at each place, within words as well as between them, so the shift
    // register and the words collected so far must both outlive a chunk.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const std::vector<std::uint8_t> tail(bytes.begin() + static_cast<long>(cut), bytes.end());
        RtkTestBench bench;
        bench.chunk(head);
        bench.chunk(tail);
        EXPECT_EQ(bench.page.lit(), Names{"RTCM2 3"});
        // The first chunk logs nothing but its bytes, since the decode line is written only once
        // the last word is in.
        EXPECT_EQ(bench.log(),
                  (Lines{hexLine(head), rtcm2DecodeLine(3, 18), summaryLine(3, 18, 60.0, 7, 0), hexLine(tail)}));
    }
}

TEST(RtkRtcm2, AConnectOrAModeChangeDropsAMessageBegun) {
    const auto bytes = Rtcm2Encoder::encode(3, 7, 100, 0, kType3Words);
    // Twelve bytes are both header words and part of the first data word, so the reader is within
    // a message whose length it already knows.
    const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 12);
    const std::vector<std::uint8_t> tail(bytes.begin() + 12, bytes.end());
    for (const bool connect : {true, false}) {
        SCOPED_TRACE(connect ? "connect" : "mode change");
        RtkTestBench bench;
        bench.chunk(head);
        if (connect)
            bench.handler.resetAtConnect();
        else
            bench.handler.restartReading();
        // The tail has no preamble of its own; the label could light only if the reader still held
        // the head.
        bench.chunk(tail);
        EXPECT_TRUE(bench.page.lit().empty());
    }
}

}  // namespace

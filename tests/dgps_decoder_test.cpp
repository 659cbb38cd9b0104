// The RTCM 2 DGPS decoder on streams built by the test-side encoder.
#include "dgps/DgpsDecoder.h"
#include "dgps/DgpsTestMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using rtcm2test::Encoder;
using rtcm2test::glonassDataWords;
using rtcm2test::gpsDataWords;
using rtcm2test::Header;
using rtcm2test::Satellite;

namespace {

// Checks the RTCM 2 decoder by encoding messages with known field values, feeding the bytes in one
// at a time and comparing the decoder's fields with what was sent. Most tests follow one path:
// field values become data words, an Encoder appends header and parity and yields bytes, feed()
// passes them to a freshly initialised decoder, and the expect helpers compare its lists. The
// per-byte result tells progress: 0 inside a word, -2 for a good word, -1 for a rejection, a
// positive number for a completed message of that type. Decoder state lives in the DgpsDecoder
// alone, so a stream may be split over several feeds. Damage tests flip single bits in the encoder
// before taking the bytes.
struct Fed {
    std::vector<int> results;   // one per byte
    std::vector<int> messages;  // the results 1..63, in order
};

// Feeds the bytes without resetting the decoder, so a second call carries on in the middle of a
// message or word where the first one stopped.
Fed feed(DgpsDecoder& d, const std::vector<std::uint8_t>& bytes) {
    Fed fed;
    for (std::uint8_t b : bytes) {
        const int r = feedDgpsByte(d, b);
        fed.results.push_back(r);
        // Only positive results are message types; 0, -1 and -2 stay visible in results alone.
        if (r > 0) fed.messages.push_back(r);
    }
    return fed;
}

// The decoder must go through initDgpsDecoder before its first byte; the tests that need a clean
// start take it from here.
DgpsDecoder freshDecoder() {
    DgpsDecoder d;
    initDgpsDecoder(d);
    return d;
}

// Fills every field from the position in the list, starting again at 1 on each call, so repeating
// a call with the same ids rebuilds the expected list. The first entry gets scale factor 1, UDRE
// 1, PRC -993, RRC -17, IOD 41, change 1 and time of day 10. Keep lists to 12 ids: a 13th would
// get time of day 130, which does not fit its 7 bits.
std::vector<Satellite> numbered(std::initializer_list<unsigned> ids) {
    std::vector<Satellite> sats;
    int k = 0;
    for (unsigned id : ids) {
        ++k;
        sats.push_back({static_cast<unsigned>(k % 2), static_cast<unsigned>(k % 4), id, -1000 * k + 7, 3 * k - 20,
                        static_cast<unsigned>(40 + k), static_cast<unsigned>(k % 2), static_cast<unsigned>(10 * k)});
    }
    return sats;
}

// Reads just the first gpsCount entries, in the order the decoder stored them.
std::vector<unsigned> gpsIds(const DgpsDecoder& d) {
    std::vector<unsigned> ids;
    for (int i = 0; i < d.gpsCount; ++i) ids.push_back(d.gps[i].satelliteId);
    return ids;
}

// Compares the GPS fields only; change and tod of the expected satellites are ignored.
void expectGpsEntries(const DgpsDecoder& d, const std::vector<Satellite>& sats) {
    // A wrong count leaves this helper at once, so the loop does not index entries that were not
    // decoded. The calling test itself continues.
    ASSERT_EQ(d.gpsCount, sats.size());
    for (std::size_t i = 0; i < sats.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.gps[i].scaleFactor, sats[i].scaleFactor);
        EXPECT_EQ(d.gps[i].udre, sats[i].udre);
        EXPECT_EQ(d.gps[i].satelliteId, sats[i].id);
        EXPECT_EQ(d.gps[i].pseudorangeCorrection, sats[i].prc);
        EXPECT_EQ(d.gps[i].rangeRateCorrection, sats[i].rrc);
        EXPECT_EQ(d.gps[i].issueOfData, sats[i].iod);
    }
}

// The GLONASS counterpart compares the change flag and time of day where the GPS list has the
// issue of data.
void expectGlonassEntries(const DgpsDecoder& d, const std::vector<Satellite>& sats) {
    ASSERT_EQ(d.glonassCount, sats.size());
    for (std::size_t i = 0; i < sats.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.glonass[i].scaleFactor, sats[i].scaleFactor);
        EXPECT_EQ(d.glonass[i].udre, sats[i].udre);
        EXPECT_EQ(d.glonass[i].satelliteId, sats[i].id);
        EXPECT_EQ(d.glonass[i].pseudorangeCorrection, sats[i].prc);
        EXPECT_EQ(d.glonass[i].rangeRateCorrection, sats[i].rrc);
        EXPECT_EQ(d.glonass[i].changeOfEphemeris, sats[i].change);
        EXPECT_EQ(d.glonass[i].timeOfDay, sats[i].tod);
    }
}

// Appends one data-free word whose last two bits are (d29, d30): while the decoder searches,
// these are the D29*, D30* in front of the next preamble.
void fillerWordEndingIn(Encoder& e, unsigned d29, unsigned d30) {
    // Each candidate is tried on a throwaway encoder seeded with the same last two bits, so e
    // receives just the one word that fits. The loop has no upper bound and relies on some data
    // value giving the wanted pair.
    for (std::uint32_t data = 0x2AAAAA;; ++data) {
        Encoder probe(e.lastD29(), e.lastD30());
        probe.word(data);
        if (probe.lastD29() == d29 && probe.lastD30() == d30) {
            e.word(data);
            return;
        }
    }
}

// Three satellites of 40 bits fill exactly five data words, with no fill bits. The corrections
// include both ends of the 16-bit and 8-bit signed ranges, which exposes wrong sign extension, and
// IOD 200 exposes an unsigned byte read as signed.
const std::vector<Satellite> kThree = {
    {0, 1, 3, -1234, -5, 77},
    {1, 2, 7, 32767, 127, 200},
    {0, 3, 12, -32768, -128, 0},
};

}  // namespace

TEST(DgpsEncoder, ParityEquationsAgreeWithAKnownWord) {
    // The preamble word of a type 1 message from station 0 with D29* = D30* = 0 is a fixed
    // pattern; its parity must differ once D29* differs (D25, D27 and D30 carry D29*).
    const std::uint32_t data = (0x66u << 16) | (1u << 10);
    EXPECT_NE(Encoder::parity(data, 0, 0), Encoder::parity(data, 1, 0));
    // The mask reads D25 to D30 from left to right, so 101001 marks D25, D27 and D30.
    EXPECT_EQ(Encoder::parity(data, 0, 0) ^ Encoder::parity(data, 1, 0), 0b101001u);
    // D30* enters the other three equations, D26, D28 and D29; the two masks together cover all
    // six parity bits.
    EXPECT_EQ(Encoder::parity(data, 0, 0) ^ Encoder::parity(data, 0, 1), 0b010110u);
}

// Some fields are set to stale values first, so the test fails if initialisation leaves them as
// they were.
TEST(DgpsDecoder, InitialState) {
    DgpsDecoder d;
    d.gpsCount = 5;
    d.bitRegister = 0xFFFFFFFF;
    d.synchronised = true;
    initDgpsDecoder(d);
    EXPECT_EQ(d.gpsCount, 0);
    EXPECT_EQ(d.glonassCount, 0);
    EXPECT_EQ(d.bitRegister, 0u);
    EXPECT_EQ(d.bitCount, 0);
    EXPECT_EQ(d.storePosition, 0);
    EXPECT_FALSE(d.synchronised);
    EXPECT_FALSE(d.inBody);
    EXPECT_EQ(d.messageType, 0);
    EXPECT_EQ(d.stationId, 0);
}

TEST(DgpsDecoder, Type1WithThreeSatellitesAndItsResults) {
    Encoder e;
    e.message({1, 688, 4321, 5, 6}, gpsDataWords(kThree));
    const auto bytes = e.bytes();
    ASSERT_EQ(bytes.size(), 35u);  // 7 words of 5 bytes

    DgpsDecoder d = freshDecoder();
    const Fed fed = feed(d, bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Every fifth byte completes a 30-bit word and gives -2, except byte 34, which ends the
        // seventh word and the message and so gives the type instead.
        const int expected = i == 34 ? 1 : (i % 5 == 4 ? -2 : 0);
        EXPECT_EQ(fed.results[i], expected) << "byte " << i;
    }
    EXPECT_EQ(d.messageType, 1);
    EXPECT_EQ(d.stationId, 688);
    EXPECT_EQ(d.modifiedZCount, 4321);
    EXPECT_EQ(d.sequenceNumber, 5);
    EXPECT_EQ(d.dataWordCount, 5);
    EXPECT_EQ(d.stationHealth, 6);
    expectGpsEntries(d, kThree);
    EXPECT_EQ(d.glonassCount, 0);
    // Synchronisation ends with the message: the decoder looks for a new preamble each time rather
    // than assuming one follows.
    EXPECT_FALSE(d.synchronised);
}

TEST(DgpsDecoder, SevenDataWordsGiveFourSatellites) {
    const auto sats = numbered({1, 2, 3, 4});
    const auto words = gpsDataWords(sats);
    // Four satellites take 160 bits and seven words hold 168, so eight fill bits follow that must
    // not become a fifth entry.
    ASSERT_EQ(words.size(), 7u);
    Encoder e;
    e.message({1, 1, 0, 0, 0}, words);
    DgpsDecoder d = freshDecoder();
    EXPECT_EQ(feed(d, e.bytes()).messages, std::vector<int>{1});
    EXPECT_EQ(d.dataWordCount, 7);
    expectGpsEntries(d, sats);
}

TEST(DgpsDecoder, TwentyDataWordsGiveTwelveSatellites) {
    // A 5-bit id cannot hold 32, so 32 % 32 puts 0 on the wire, and 0 is also what the decoder is
    // expected to report.
    const auto sats = numbered({32 % 32, 1, 31, 5, 9, 17, 18, 19, 24, 25, 30, 2});
    const auto words = gpsDataWords(sats);
    ASSERT_EQ(words.size(), 20u);
    Encoder e;
    // Station, Z-count, sequence and health are all at the largest value their bit widths allow; a
    // field cut short would show here.
    e.message({9, 1023, 8191, 7, 7}, words);
    DgpsDecoder d = freshDecoder();
    EXPECT_EQ(feed(d, e.bytes()).messages, std::vector<int>{9});
    EXPECT_EQ(d.dataWordCount, 20);
    EXPECT_EQ(d.stationId, 1023);
    EXPECT_EQ(d.modifiedZCount, 8191);
    expectGpsEntries(d, sats);
}

TEST(DgpsDecoder, EveryDataWordCountGivesThreeFifthsOfItsSatellites) {
    // A satellite needs 40 bits, or 5/3 of a word, so n words give n * 3 / 5 rounded down: 1 word
    // gives none, 2 give one, 21 give twelve. The loop stops at 21 because 22 would give 13, more
    // than the list of twelve holds.
    for (unsigned n = 0; n <= 21; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::uint32_t> words;
        for (unsigned k = 0; k < n; ++k) words.push_back(0x155555u ^ (k * 0x010203u));
        Encoder e;
        e.message({1, 1, 0, 0, 0}, words);
        DgpsDecoder d = freshDecoder();
        EXPECT_EQ(feed(d, e.bytes()).messages, std::vector<int>{1});
        EXPECT_EQ(d.gpsCount, n * 3 / 5);
    }
}

// With no data words, header word 2 is also the end of the message, so its last byte returns the
// type and not -2. The empty message still replaces the list that the first one left.
TEST(DgpsDecoder, CountZeroCompletesAtHeaderWord2AndEmptiesTheGpsList) {
    Encoder e;
    e.message({1, 3, 0, 0, 0}, gpsDataWords(kThree));
    e.message({1, 3, 0, 1, 0}, {});
    const auto bytes = e.bytes();
    DgpsDecoder d = freshDecoder();
    const Fed fed = feed(d, bytes);
    EXPECT_EQ(fed.messages, (std::vector<int>{1, 1}));
    EXPECT_EQ(fed.results.back(), 1);              // the 10th byte of the second message
    EXPECT_EQ(fed.results[bytes.size() - 6], -2);  // its header word 1
    EXPECT_EQ(d.dataWordCount, 0);
    EXPECT_EQ(d.gpsCount, 0);

    // A count-0 message of another type returns its type too.
    Encoder other;
    other.message({6, 3, 0, 0, 0}, {});
    DgpsDecoder d2 = freshDecoder();
    EXPECT_EQ(feed(d2, other.bytes()).messages, std::vector<int>{6});
}

// Comparing results byte by byte also shows that inversion costs no extra rejections or delay. The
// GLONASS list comes from the second message and has to survive the two after it, while the GPS
// list comes from the last.
TEST(DgpsDecoder, InvertedStreamDecodesToTheSameMessages) {
    Encoder e;
    e.message({1, 100, 10, 1, 0}, gpsDataWords(kThree));
    e.message({31, 100, 11, 2, 0}, glonassDataWords(numbered({5, 15, 14, 6, 21})));
    e.message({3, 100, 12, 3, 0}, {0x123456, 0x654321, 0xABCDEF, 0x0F0F0F});
    e.message({9, 100, 13, 4, 0}, gpsDataWords(numbered({22, 23})));

    DgpsDecoder upright = freshDecoder();
    DgpsDecoder inverted = freshDecoder();
    const Fed a = feed(upright, e.bytes());
    const Fed b = feed(inverted, e.bytes(true));
    EXPECT_EQ(a.messages, (std::vector<int>{1, 31, 3, 9}));
    EXPECT_EQ(b.messages, a.messages);
    EXPECT_EQ(b.results, a.results);
    EXPECT_EQ(gpsIds(inverted), (std::vector<unsigned>{22, 23}));
    expectGpsEntries(inverted, numbered({22, 23}));
    expectGlonassEntries(inverted, numbered({5, 15, 14, 6, 21}));
    EXPECT_EQ(inverted.stationId, 100);
    EXPECT_EQ(inverted.modifiedZCount, 13);
}

TEST(DgpsDecoder, InvertedStreamAfterNoiseStillDecodes) {
    Encoder e;
    // Eleven bits shift the message five bits into the second byte, so the search has to find an
    // inverted preamble off the byte boundary.
    e.rawBits({1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1});
    e.message({1, 5, 0, 0, 0}, gpsDataWords(kThree));
    DgpsDecoder d = freshDecoder();
    EXPECT_EQ(feed(d, e.bytes(true)).messages, std::vector<int>{1});
    expectGpsEntries(d, kThree);
}

TEST(DgpsDecoder, PreambleAcceptedOnlyWithD29StarFlipped) {
    // The sender's D29* was 1, the decoder's register holds 0 there: the parity of the
    // preamble word only passes after the flip.
    const std::uint32_t preamble = (0x66u << 16) | (1u << 10) | 77u;
    // Guards the premise: if both D29* values gave the same parity, the message would decode
    // without the flip and the test would prove nothing.
    ASSERT_NE(Encoder::parity(preamble, 1, 0), Encoder::parity(preamble, 0, 0));
    Encoder e(1, 0);
    e.message({1, 77, 0, 0, 0}, gpsDataWords(kThree));
    DgpsDecoder d = freshDecoder();
    const Fed fed = feed(d, e.bytes());
    EXPECT_EQ(fed.results[4], -2);
    EXPECT_EQ(fed.messages, std::vector<int>{1});
    expectGpsEntries(d, kThree);
}

TEST(DgpsDecoder, PreambleWithBadParityIsRejectedAndTheSearchGoesOn) {
    Encoder e;
    const std::size_t first = e.message({1, 1, 0, 0, 0}, gpsDataWords(numbered({1, 2, 3})));
    // Bits 24 to 29 of a word are its parity, counted from 0, so offset 26 damages D27 and leaves
    // preamble, type and station intact.
    e.bits[first + 26] ^= 1;  // a parity bit of header word 1
    e.message({1, 2, 0, 0, 0}, gpsDataWords(kThree));
    DgpsDecoder d = freshDecoder();
    const Fed fed = feed(d, e.bytes());
    EXPECT_EQ(fed.results[4], -1);
    EXPECT_EQ(fed.messages, std::vector<int>{1});
    // Station 2 belongs to the second message, so nothing from the rejected header was kept.
    EXPECT_EQ(d.stationId, 2);
    expectGpsEntries(d, kThree);
}

TEST(DgpsDecoder, CarriageReturnAndLineFeedInsideAWordDoNotBreakIt) {
    Encoder e;
    e.message({1, 9, 0, 0, 0}, gpsDataWords(kThree));
    auto bytes = e.bytes();
    // CR LF after the 2nd byte of header word 2 and after the 4th byte of data word 3.
    bytes.insert(bytes.begin() + 27, {13, 10});
    // The later pair is inserted first so that index 7 still means the original position. This
    // second insertion then moves the earlier pair to 29 and 30, which are the indexes checked
    // below.
    bytes.insert(bytes.begin() + 7, {13, 10});
    DgpsDecoder d = freshDecoder();
    const Fed fed = feed(d, bytes);
    // The carriage return is passed over with 0, while the line feed is answered with -1; neither
    // disturbs the word in progress. The four extra bytes move the end of the message from index
    // 34 to 38.
    EXPECT_EQ(fed.results[7], 0);
    EXPECT_EQ(fed.results[8], -1);
    EXPECT_EQ(fed.results[29], 0);
    EXPECT_EQ(fed.results[30], -1);
    EXPECT_EQ(fed.results[11], -2);  // header word 2 complete
    EXPECT_EQ(fed.results[38], 1);
    EXPECT_EQ(fed.messages, std::vector<int>{1});
    expectGpsEntries(d, kThree);
}

TEST(DgpsDecoder, BytesOutsideTheSixOfEightFormAreRejectedWithoutChangingState) {
    Encoder e;
    e.message({1, 9, 0, 0, 0}, gpsDataWords(kThree));
    const auto bytes = e.bytes();
    DgpsDecoder d = freshDecoder();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte 12 is the third byte of data word 1, so the decoder is synchronised and has a
        // partly filled word that a bad byte could spoil.
        if (i == 12) {
            const DgpsDecoder before = d;
            // A valid byte has 01 as its top two bits, the range 0x40 to 0x7F. These values are
            // the ends of the other three ranges, plus a line feed.
            for (std::uint8_t bad : {0x00, 0x3F, 0x80, 0xBF, 0xC0, 0xFF, 0x0A}) {
                EXPECT_EQ(feedDgpsByte(d, bad), -1) << int(bad);
                EXPECT_EQ(d.bitRegister, before.bitRegister);
                EXPECT_EQ(d.bitCount, before.bitCount);
                EXPECT_EQ(d.storePosition, before.storePosition);
                EXPECT_EQ(d.synchronised, before.synchronised);
                EXPECT_EQ(d.inBody, before.inBody);
            }
        }
        feedDgpsByte(d, bytes[i]);
    }
    EXPECT_EQ(d.messageType, 1);
    expectGpsEntries(d, kThree);
}

TEST(DgpsDecoder, WordsNotAlignedToBytesDecode) {
    // Each word then ends inside a byte, so the decoder has to finish one word and begin the next
    // with bits of the same byte. Shift 0 is what the other tests use.
    for (int shift = 1; shift < 6; ++shift) {
        SCOPED_TRACE(shift);
        // Leading bits, the last two standing for the D29* = D30* = 0 the first word was sent with.
        Encoder e;
        for (int k = 0; k < shift; ++k) e.rawBits({0});
        e.message({1, 4, 0, 0, 0}, gpsDataWords(kThree));
        e.message({31, 4, 0, 1, 0}, glonassDataWords(numbered({1, 24, 3, 4})));
        DgpsDecoder d = freshDecoder();
        EXPECT_EQ(feed(d, e.bytes()).messages, (std::vector<int>{1, 31}));
        expectGpsEntries(d, kThree);
        expectGlonassEntries(d, numbered({1, 24, 3, 4}));
    }
}

TEST(DgpsDecoder, ParityErrorInDataWord5KeepsThePreviousListAndResynchronises) {
    const auto second = numbered({1, 2, 4, 5, 6, 8, 9, 10, 11});
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(kThree));
    const std::size_t bad = e.message({1, 1, 0, 1, 0}, gpsDataWords(second));
    // Nine satellites take 15 data words, so the damage comes after two complete satellites have
    // arrived and with ten words still to follow.
    e.bits[bad + 6 * 30 + 10] ^= 1;  // word 7 of the message: data word 5
    // Equal last bits avoid the early look-alike preamble, which the parameterised test below
    // covers.
    fillerWordEndingIn(e, 1, 1);
    e.message({9, 1, 0, 2, 0}, gpsDataWords(numbered({13, 14})));
    const auto bytes = e.bytes();

    DgpsDecoder d = freshDecoder();
    std::size_t i = 0;
    for (; i < 35; ++i) feedDgpsByte(d, bytes[i]);
    ASSERT_EQ(d.messageType, 1);
    std::vector<int> results;
    for (std::size_t k = 0; k < 35; ++k) results.push_back(feedDgpsByte(d, bytes[i++]));  // into the bad one
    EXPECT_EQ(results[34], -1);  // the last byte of data word 5
    EXPECT_FALSE(d.synchronised);
    // The satellites received before the error must not show: the list is replaced only when a
    // whole message has passed.
    expectGpsEntries(d, kThree);
    // The broken message carried sequence 1, so 0 shows that its header was not published either.
    EXPECT_EQ(d.sequenceNumber, 0);

    std::vector<int> messages;
    for (; i < bytes.size(); ++i)
        if (const int r = feedDgpsByte(d, bytes[i]); r > 0) messages.push_back(r);
    EXPECT_EQ(messages, std::vector<int>{9});
    EXPECT_EQ(d.sequenceNumber, 2);
    expectGpsEntries(d, numbered({13, 14}));
}

// After a parity failure the decoder searches for the next preamble bit by bit. After a word
// ending in D29 != D30 that preamble first shows two bits early as a look-alike of the other
// polarity (01 + 100110, 10 + 011001), which fails parity; the search must slide on and take
// the real one. Each row ends the word before the next preamble differently; each is run at
// every bit offset against the byte boundaries.
struct Ending {
    unsigned d29;
    unsigned d30;
};

// GoogleTest finds this overload through the namespace of Ending and prints it for a failing row
// in place of raw bytes.
void PrintTo(const Ending& e, std::ostream* out) { *out << "D29=" << e.d29 << " D30=" << e.d30; }

class DgpsSearchAfterParityFailure : public ::testing::TestWithParam<Ending> {};

TEST_P(DgpsSearchAfterParityFailure, DecodesTheNextMessageWithItsList) {
    const Ending ending = GetParam();
    const auto next = numbered({13, 14, 21, 30});
    for (int shift = 0; shift < 6; ++shift) {
        SCOPED_TRACE(shift);
        Encoder e;
        for (int k = 0; k < shift; ++k) e.rawBits({0});
        const std::size_t broken = e.message({1, 1, 0, 0, 0}, gpsDataWords(kThree));
        // Bits 8 to 13 hold the type, so the failure is already in the first word and the rest of
        // that message goes through the search as plain bits.
        e.bits[broken + 12] ^= 1;  // a bit of the message type in header word 1
        fillerWordEndingIn(e, ending.d29, ending.d30);
        e.message({9, 2, 0, 1, 0}, gpsDataWords(next));
        DgpsDecoder d = freshDecoder();
        const Fed fed = feed(d, e.bytes());
        // The position of the -1 depends on the shift, so only its presence is checked.
        EXPECT_NE(std::find(fed.results.begin(), fed.results.end(), -1), fed.results.end());
        EXPECT_EQ(fed.messages, std::vector<int>{9});
        EXPECT_EQ(d.stationId, 2);
        EXPECT_EQ(d.sequenceNumber, 1);
        expectGpsEntries(d, next);
    }
}

// With D30 = 1 the next word's data go out complemented. After 1, 0 the stream reads 10 01100110,
// whose first eight bits, 10011001, look like an inverted preamble. After 0, 1 it reads 01
// 10011001 and starts with an upright one. The equal pairs are the rows without a look-alike.
INSTANTIATE_TEST_SUITE_P(WordEndings, DgpsSearchAfterParityFailure,
                         ::testing::Values(Ending{0, 0}, Ending{0, 1}, Ending{1, 0}, Ending{1, 1}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // row 1, 0 becomes D29_1_D30_0.
                             return "D29_" + std::to_string(info.param.d29) + "_D30_" + std::to_string(info.param.d30);
                         });

// The longer list comes first, so entries left over from it would show up as a count above three.
TEST(DgpsDecoder, TwoType1MessagesBackToBackLeaveTheSecondList) {
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(numbered({1, 2, 4, 5, 6, 8, 9, 10, 11})));
    e.message({1, 1, 1, 1, 0}, gpsDataWords(kThree));
    DgpsDecoder d = freshDecoder();
    EXPECT_EQ(feed(d, e.bytes()).messages, (std::vector<int>{1, 1}));
    expectGpsEntries(d, kThree);
}

TEST(DgpsDecoder, GlonassTypesChangeOnlyTheGlonassList) {
    const auto glonass = numbered({5, 15, 14, 6, 21, 22, 20, 16, 13});
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(kThree));
    e.message({31, 2, 0, 1, 0}, glonassDataWords(glonass));
    // Each word is 30 bits or five whole bytes, so the division is exact: 7 + 17 words are 720
    // bits, and the split falls at byte 120, right after the type 31 message.
    const std::size_t split = e.bits.size() / 6;
    e.message({34, 2, 0, 2, 0}, glonassDataWords(numbered({7, 8})));
    const auto bytes = e.bytes();
    DgpsDecoder d = freshDecoder();
    EXPECT_EQ(feed(d, {bytes.begin(), bytes.begin() + split}).messages, (std::vector<int>{1, 31}));
    EXPECT_EQ(d.messageType, 31);
    EXPECT_EQ(d.stationId, 2);
    expectGpsEntries(d, kThree);
    expectGlonassEntries(d, glonass);

    EXPECT_EQ(feed(d, {bytes.begin() + split, bytes.end()}).messages, std::vector<int>{34});
    expectGpsEntries(d, kThree);
    expectGlonassEntries(d, numbered({7, 8}));
}

// The type 3 message completes and replaces all header fields, but its data words must not be read
// as corrections.
TEST(DgpsDecoder, OtherTypesChangeOnlyTheHeader) {
    const auto glonass = numbered({5, 15});
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(kThree));
    e.message({31, 1, 0, 1, 0}, glonassDataWords(glonass));
    e.message({3, 500, 77, 2, 4}, {0x123456, 0x654321, 0xABCDEF, 0x0F0F0F});
    DgpsDecoder d = freshDecoder();
    EXPECT_EQ(feed(d, e.bytes()).messages, (std::vector<int>{1, 31, 3}));
    EXPECT_EQ(d.messageType, 3);
    EXPECT_EQ(d.stationId, 500);
    EXPECT_EQ(d.modifiedZCount, 77);
    EXPECT_EQ(d.sequenceNumber, 2);
    EXPECT_EQ(d.dataWordCount, 4);
    EXPECT_EQ(d.stationHealth, 4);
    expectGpsEntries(d, kThree);
    expectGlonassEntries(d, glonass);
}

TEST(DgpsDecoder, SatelliteIdZeroStaysZero) {
    // Two entries with id 0 also show that repeated ids are kept as separate entries in the order
    // sent.
    const std::vector<Satellite> sats = {{0, 0, 0, 100, 1, 9}, {0, 0, 31, 200, 2, 8}, {1, 1, 0, -300, -3, 7}};
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(sats));
    DgpsDecoder d = freshDecoder();
    feed(d, e.bytes());
    EXPECT_EQ(gpsIds(d), (std::vector<unsigned>{0, 31, 0}));
    expectGpsEntries(d, sats);
}

TEST(DgpsDecoder, MoreThanTwelveSatellitesKeepTheFirstTwelve) {
    std::vector<Satellite> gps;
    for (unsigned k = 1; k <= 18; ++k) gps.push_back({k % 2, k % 4, k, -int(k) * 111, int(k) - 9, 200 + k});
    const auto words = gpsDataWords(gps);
    ASSERT_EQ(words.size(), 30u);
    std::vector<std::uint32_t> full = words;
    // The extra word pushes the count to 31, the largest a 5-bit count can state; 31 * 3 / 5 is
    // still 18.
    full.push_back(0xAAAAAA);  // 31 data words: 18 satellites by the count
    std::vector<Satellite> glonass;
    for (unsigned k = 1; k <= 15; ++k) glonass.push_back({1, 2, k, int(k) * 99, -int(k), 0, k % 2, 100 + k});

    Encoder e;
    e.message({31, 1, 0, 0, 0}, glonassDataWords(numbered({9, 10})));
    e.message({9, 1, 0, 1, 0}, full);
    const std::size_t split = e.bits.size() / 6;
    e.message({34, 1, 0, 2, 0}, glonassDataWords(glonass));
    const auto bytes = e.bytes();
    DgpsDecoder d = freshDecoder();
    EXPECT_EQ(feed(d, {bytes.begin(), bytes.begin() + split}).messages, (std::vector<int>{31, 9}));
    EXPECT_EQ(d.dataWordCount, 31);
    expectGpsEntries(d, {gps.begin(), gps.begin() + 12});
    expectGlonassEntries(d, numbered({9, 10}));  // the GPS overflow did not reach the next field

    EXPECT_EQ(feed(d, {bytes.begin() + split, bytes.end()}).messages, std::vector<int>{34});
    EXPECT_EQ(d.dataWordCount, 25);
    expectGlonassEntries(d, {glonass.begin(), glonass.begin() + 12});
    // The same check the other way round: fifteen GLONASS satellites leave the GPS list untouched.
    expectGpsEntries(d, {gps.begin(), gps.begin() + 12});
}

TEST(DgpsDecoder, AMessageStartedBeforeAChunkEndContinuesInTheNextOne) {
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(kThree));
    const auto bytes = e.bytes();
    DgpsDecoder d = freshDecoder();
    // Seventeen bytes are three whole words and two bytes of data word 2, so both the word and the
    // message are open at the split.
    feed(d, {bytes.begin(), bytes.begin() + 17});
    EXPECT_TRUE(d.synchronised);
    EXPECT_EQ(feed(d, {bytes.begin() + 17, bytes.end()}).messages, std::vector<int>{1});
    expectGpsEntries(d, kThree);
}

TEST(DgpsDecoder, RandomBytesNeverBreakTheDecoder) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(12345);
    DgpsDecoder d = freshDecoder();
    Encoder e;
    e.message({1, 1, 0, 0, 0}, gpsDataWords(kThree));
    const auto good = e.bytes();
    for (int round = 0; round < 200; ++round) {
        for (int k = 0; k < 300; ++k) {
            const int r = feedDgpsByte(d, static_cast<std::uint8_t>(random()));
            // These limits must hold after each byte, not just at the end: results run from -2 to
            // the largest 6-bit type, 63, the lists hold at most 12 entries and a word has 30
            // bits.
            EXPECT_GE(r, -2);
            EXPECT_LE(r, 63);
            EXPECT_LE(d.gpsCount, 12);
            EXPECT_LE(d.glonassCount, 12);
            EXPECT_LE(d.storePosition, 99);
            EXPECT_LE(d.bitCount, 30);
        }
        // Sixty-bit gaps of zero-data bytes, then a good message: found again.
        for (int k = 0; k < 70; ++k) feedDgpsByte(d, 0x40);
        // The 70 filler bytes add 420 zero bits, so the bits in front of the good preamble match
        // the D29* = D30* = 0 it was encoded with. After the loop, last is the result of the
        // message's final byte.
        int last = 0;
        for (std::uint8_t b : good) last = feedDgpsByte(d, b);
        EXPECT_EQ(last, 1) << "round " << round;
        EXPECT_EQ(gpsIds(d), (std::vector<unsigned>{3, 7, 12}));
    }
}

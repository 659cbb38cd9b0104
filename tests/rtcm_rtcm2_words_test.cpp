// The RTCM 2 word layer: the synchronising word reader finds every message whatever its bit
// position in the 6-of-8 bytes, and the header words' fields come out as they were put in
// (messages from the test-side encoder) and as gpsd's gpsdecode reads them from recorded streams.
#include "rtcm/Rtcm2WordReader.h"
#include "rtcm/Rtcm2Words.h"
#include "support/Gpsdecode.h"
#include "support/Rtcm2TestEncoder.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Found {
    Rtcm2Header header;
    std::vector<std::uint32_t> dataWords;
};

std::vector<Found> readAll(const std::vector<std::uint8_t>& bytes) {
    struct Recorder : Rtcm2WordReader::Sink {
        std::vector<Found> found;
        void rtcm2Message(const Rtcm2WordReader::Message& m) override {
            // The same fields from the words stored as bytes, as the decoders that keep bytes read them.
            std::uint8_t six[6];
            for (int w = 0; w < 2; ++w)
                for (int b = 0; b < 3; ++b) six[3 * w + b] = static_cast<std::uint8_t>(m.words[w] >> (16 - 8 * b));
            const Rtcm2Header fromBytes = rtcm2Header(six);
            const Rtcm2Header header = m.header();
            EXPECT_EQ(fromBytes.type, header.type);
            EXPECT_EQ(fromBytes.stationId, header.stationId);
            EXPECT_EQ(fromBytes.zCount, header.zCount);
            EXPECT_EQ(fromBytes.sequence, header.sequence);
            EXPECT_EQ(fromBytes.dataWords, header.dataWords);
            EXPECT_EQ(fromBytes.health, header.health);
            found.push_back({header, std::vector<std::uint32_t>(m.words.begin() + 2, m.words.begin() + m.wordCount)});
        }
        void rtcm2ParityFailure(int) override {}
    } recorder;
    Rtcm2WordReader reader(recorder);
    reader.feed(bytes.data(), bytes.size(), 0);
    return recorder.found;
}

struct HeaderCase {
    unsigned type, station, zCount, sequence, health;
    int dataWords;
};

TEST(Rtcm2Words, HeaderFieldsAndDataWordsAtEveryBitPosition) {
    const HeaderCase cases[] = {
        {1, 0, 0, 0, 0, 0},     {63, 1023, 8191, 7, 7, 31}, {9, 205, 4960, 3, 0, 5},
        {31, 512, 1, 6, 5, 15}, {3, 1, 5999, 1, 1, 4},      {18, 0x2AA, 0x1555, 5, 2, 17},
    };
    std::mt19937 random(5);
    for (int shift = 0; shift < 6; ++shift)
        for (const HeaderCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << " type " << c.type << " words " << c.dataWords);
            std::vector<std::uint32_t> data(static_cast<std::size_t>(c.dataWords));
            for (auto& w : data) w = random() & 0xFFFFFFu;
            Rtcm2Encoder encoder;
            // Noise bits in front; the last two stand before the first word as D29* and D30*.
            unsigned d29 = 0, d30 = 0;
            for (int b = 0; b < shift; ++b) {
                d29 = d30;
                d30 = random() & 1u;
                encoder.rawBits({static_cast<int>(d30)});
            }
            encoder.setPreviousParity(d29, d30);
            encoder.message(c.type, c.station, c.zCount, c.sequence, data, c.health);
            // A second message after it shows that the reader went on in step.
            encoder.message(2, c.station, c.zCount, (c.sequence + 1) & 7u, {0x123456u});
            const std::vector<Found> found = readAll(encoder.bytes());
            ASSERT_EQ(found.size(), 2u);
            const Rtcm2Header& h = found[0].header;
            EXPECT_EQ(h.type, static_cast<int>(c.type));
            EXPECT_EQ(h.stationId, static_cast<int>(c.station));
            EXPECT_EQ(h.zCount, static_cast<int>(c.zCount));
            EXPECT_EQ(h.sequence, static_cast<int>(c.sequence));
            EXPECT_EQ(h.health, static_cast<int>(c.health));
            EXPECT_EQ(h.dataWords, c.dataWords);
            EXPECT_EQ(found[0].dataWords, data);
            EXPECT_EQ(found[1].header.type, 2);
            EXPECT_EQ(found[1].dataWords, std::vector<std::uint32_t>{0x123456u});
        }
}

// The stream's bits after `shift` zero bits in front, in the 6-of-8 form again (the last byte
// completed with zero bits), so that every word sits at another bit position of its bytes.
std::vector<std::uint8_t> shifted(const std::vector<std::uint8_t>& stream, int shift) {
    std::vector<int> bits(static_cast<std::size_t>(shift), 0);
    for (const std::uint8_t byte : stream)
        if (isRtcm2DataByte(byte))
            for (int k = 0; k < 6; ++k) bits.push_back((byte >> k) & 1);
    bits.resize((bits.size() + 5) / 6 * 6, 0);
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at < bits.size(); at += 6) {
        unsigned six = 0;
        for (int k = 0; k < 6; ++k) six |= static_cast<unsigned>(bits[at + static_cast<std::size_t>(k)]) << k;
        out.push_back(static_cast<std::uint8_t>(0x40u | six));
    }
    return out;
}

class RecordedRtcm2 : public testing::TestWithParam<const char*> {};

TEST_P(RecordedRtcm2, HeadersMatchGpsdecodeAtEveryBitPosition) {
    REQUIRE_GPSDECODE_REPORTS(reports, path, GetParam());
    ASSERT_FALSE(reports->empty());
    const std::vector<std::uint8_t> data = readFileBytes(path);
    for (int shift = 0; shift < 6; ++shift) {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        const std::vector<Found> found = readAll(shifted(data, shift));
        // gpsdecode may pass over a few messages before it first synchronises.
        ASSERT_GE(found.size(), reports->size());
        const std::size_t lead = found.size() - reports->size();
        EXPECT_LE(lead, 3u);
        for (std::size_t i = 0; i < reports->size(); ++i) {
            const QJsonObject& report = (*reports)[i];
            const Rtcm2Header& h = found[lead + i].header;
            ASSERT_EQ(h.type, report["type"].toInt()) << "message " << i;
            EXPECT_EQ(h.stationId, report["station_id"].toInt()) << "message " << i;
            EXPECT_NEAR(h.zCount * 0.6, report["zcount"].toDouble(), 0.05) << "message " << i;
            EXPECT_EQ(h.sequence, report["seqnum"].toInt()) << "message " << i;
            EXPECT_EQ(h.dataWords, report["length"].toInt()) << "message " << i;
            EXPECT_EQ(h.health, report["station_health"].toInt()) << "message " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SharedData, RecordedRtcm2,
                         testing::Values("rtcm2_bend_types1-3-18-19-22-23-24.rtcm2",
                                         "rtcm2_naujoks_types1-3-14-16-31.rtcm2"));

}  // namespace

// The stream monitor on damaged streams: flipped bits, truncated frames and random bytes are
// counted as check failures, and the decoder finds the next good frame or message after each.
#include "monitor/MonitorTestFeed.h"
#include "rtk/Rtcm3TestFrames.h"
#include "support/ManualClock.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace monitortest;
using rtktest::RecordedFrame;
using rtktest::splitFrames;

// Each test breaks a recorded stream in a known way, feeds it to a StreamMonitor and compares the
// model's counts per type with counts worked out apart from that run. For RTCM 3 those come from
// the frames splitFrames finds in the undamaged file, less the damaged one where there is one; for
// RTCM 2 they come from a run over the intact stream. Damage is placed so that it adds no preamble
// byte by accident, because a stray one could start a false frame and change the number of
// failures. The random generators have fixed seeds, so a failing case can be run again.
TypeCounts countsOfFrames(const std::vector<RecordedFrame>& frames) {
    TypeCounts counts;
    for (const RecordedFrame& f : frames) ++counts[{3, f.type}];
    return counts;
}

// No preamble among the frame's bytes after its own: then a failed check can only be followed
// by the next real frame.
bool preambleOnlyAtStart(const std::vector<std::uint8_t>& data, const RecordedFrame& f) {
    // std::find returns the end of its range when nothing matches, so equality with the frame's
    // end means no second 0xD3.
    return std::find(data.begin() + static_cast<long>(f.offset + 1),
                     data.begin() + static_cast<long>(f.offset + f.size),
                     0xD3) == data.begin() + static_cast<long>(f.offset + f.size);
}

struct Damage {
    const char* what;
    // Damages frame f of the stream (in place or by building a new stream); returns the stream.
    std::vector<std::uint8_t> (*apply)(const std::vector<std::uint8_t>& data, const RecordedFrame& f,
                                       std::mt19937& random);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in Damage.
const Damage kDamages[] = {
    {"a flipped bit in the message",
     [](const std::vector<std::uint8_t>& data, const RecordedFrame& f, std::mt19937& random) {
         std::vector<std::uint8_t> out = data;
         // Both bounds are inclusive and keep the flip off the three header bytes and the three
         // CRC bytes. In a 25-byte frame the choice runs from byte 3 to byte 21. A changed length
         // field would move the frame's end and be a different kind of damage.
         std::uniform_int_distribution<std::size_t> at(f.offset + 3, f.offset + f.size - 4);
         // A byte of 0xC3 would turn into 0xD3 when flipped, so another position is drawn.
         std::size_t i = at(random);
         while ((out[i] ^ 0x10) == 0xD3) i = at(random);
         out[i] ^= 0x10;
         return out;
     }},
    {"a flipped bit in the CRC",
     [](const std::vector<std::uint8_t>& data, const RecordedFrame& f, std::mt19937&) {
         std::vector<std::uint8_t> out = data;
         // If the last CRC byte is 0xD2, flipping 0x01 would make it 0xD3; flipping 0x02 gives
         // 0xD0 instead.
         out[f.offset + f.size - 1] ^= (out[f.offset + f.size - 1] ^ 0x01) == 0xD3 ? 0x02 : 0x01;
         return out;
     }},
    {"a frame cut short",
     [](const std::vector<std::uint8_t>& data, const RecordedFrame& f, std::mt19937&) {
         // The header still announces the full length, so the missing half is made up from the
         // bytes of the frames that follow. Those frames are counted only if the decoder searches
         // again inside what it rejected.
         std::vector<std::uint8_t> out(data.begin(), data.begin() + static_cast<long>(f.offset + f.size / 2));
         out.insert(out.end(), data.begin() + static_cast<long>(f.offset + f.size), data.end());
         return out;
     }},
};

TEST(DamagedRtcm3, EachDamagedFrameIsOneCheckFailureAndEveryOtherFrameIsDecoded) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const std::vector<RecordedFrame> frames = splitFrames(data);
    ASSERT_GT(frames.size(), 20u);
    std::mt19937 random(11);
    for (const Damage& damage : kDamages) {
        int damaged = 0;
        // The first and last frames are left whole. A last frame cut short would have nothing
        // after it to fill its announced length, so its check might never take place.
        for (std::size_t k = 1; k + 1 < frames.size(); k += 7) {
            const RecordedFrame& f = frames[k];
            // A second 0xD3 inside the frame could start a further false frame and break the
            // expectation of exactly one failure.
            if (!preambleOnlyAtStart(data, f)) continue;
            SCOPED_TRACE(testing::Message() << damage.what << " in frame " << k << ", type " << f.type);
            const std::vector<std::uint8_t> stream = damage.apply(data, f, random);
            std::vector<RecordedFrame> others = frames;
            others.erase(others.begin() + static_cast<long>(k));
            ManualClock clock;
            StreamMonitor monitor(clock);
            // Seeding with k gives the same sequence of chunk sizes for a frame under each kind of
            // damage.
            std::mt19937 chunks(k);
            feedRandom(monitor, stream, chunks);
            EXPECT_EQ(countsOf(monitor.model()), countsOfFrames(others));
            EXPECT_EQ(monitor.model().health(clock.utcNow()).checkFailures, 1u);
            std::uint64_t onRows = 0;
            for (const StreamModel::MessageRow& row : monitor.model().rows()) onRows += row.failures;
            // A damaged type field can name a type never seen; otherwise the failure is on its row.
            EXPECT_LE(onRows, 1u);
            ++damaged;
        }
        // Without this the test would pass even if the preamble condition had skipped each frame.
        EXPECT_GT(damaged, 5) << damage.what;
    }
}

TEST(DamagedRtcm3, FailuresAreCountedOnTheRowOfTheDamagedType) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const std::vector<RecordedFrame> frames = splitFrames(data);
    std::vector<std::uint8_t> stream = data;
    TypeCounts damagedTypes;
    // Frames 20, 45, 70 and so on are damaged, all in one stream, unlike the test above.
    for (std::size_t k = 20; k < frames.size(); k += 25) {
        if (!preambleOnlyAtStart(data, frames[k])) continue;
        std::uint8_t& last = stream[frames[k].offset + frames[k].size - 2];  // inside the CRC
        // The flip leaves the type field intact, so the failure can be put on the right row. A
        // byte of 0xD7 would become 0xD3 with 0x04, so it gets 0x08 and becomes 0xDF.
        last ^= (last ^ 0x04) == 0xD3 ? 0x08 : 0x04;
        ++damagedTypes[{3, frames[k].type}];
    }
    // With a single damaged type, a monitor that put all failures on one row could still pass.
    ASSERT_GT(damagedTypes.size(), 1u);
    ManualClock clock;
    StreamMonitor monitor(clock);
    feedFixed(monitor, stream, 256);
    TypeCounts failures;
    for (const StreamModel::MessageRow& row : monitor.model().rows())
        if (row.failures) failures[{row.protocol, row.type}] = row.failures;
    EXPECT_EQ(failures, damagedTypes);
}

TEST(DamagedRtcm3, RandomBytesBetweenFramesHideNoFrame) {
    REQUIRE_SHARED_DATA(path, "rtcm3_bndm_legacy.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const std::vector<RecordedFrame> frames = splitFrames(data);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const bool withPreambles : {false, true}) {
        SCOPED_TRACE(withPreambles ? "noise with 0xD3 bytes" : "noise without 0xD3 bytes");
        std::vector<std::uint8_t> stream;
        for (const RecordedFrame& f : frames) {
            for (int i = 0; i < 150; ++i) {
                int b = byte(random);
                // This plants 0xD3 at i = 0, 37, 74, 111 and 148. The last stands two bytes before
                // the real frame, so a header read there takes the frame's own preamble as its low
                // length byte and reaches over the frame's start.
                if (withPreambles && i % 37 == 0) b = 0xD3;
                if (!withPreambles && b == 0xD3) b = 0;
                stream.push_back(static_cast<std::uint8_t>(b));
            }
            stream.insert(stream.end(), data.begin() + static_cast<long>(f.offset),
                          data.begin() + static_cast<long>(f.offset + f.size));
        }
        ManualClock clock;
        StreamMonitor monitor(clock);
        feedFixed(monitor, stream, 256);
        // Only RTCM 3 rows are compared, so an RTCM 2 row that noise might bring about does not
        // matter.
        TypeCounts rtcm3;
        for (const auto& [key, count] : countsOf(monitor.model()))
            if (key.first == 3) rtcm3[key] = count;
        EXPECT_EQ(rtcm3, countsOfFrames(frames));
        if (withPreambles) {
            // How many false frames the noise yields depends on its bytes, so only their presence
            // is required.
            EXPECT_GT(monitor.model().health(clock.utcNow()).checkFailures, 0u);
        } else {
            EXPECT_EQ(monitor.model().health(clock.utcNow()).checkFailures, 0u);
        }
    }
}

// RTCM 2: a flipped data bit breaks its message's parity; the reader finds the next message.
TEST(DamagedRtcm2, AParityFailureLosesOnlyItsMessage) {
    REQUIRE_SHARED_DATA(path, "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    ManualClock clock;
    StreamMonitor clean(clock);
    clean.feed(data.data(), data.size());
    const TypeCounts cleanCounts = countsOf(clean.model());
    ASSERT_EQ(clean.model().health(clock.utcNow()).parityFailures, 0u);

    // The data bytes, five to a word; the stream is word-aligned. Find long messages by their
    // header words: the preamble 0x66 sits in the first word of each.
    std::vector<std::size_t> sixOfEight;
    // Bytes with 01 in the top two bits carry six data bits each, and five of them make a 30-bit
    // word. Their offsets are kept so that words can be counted even if other bytes stand between
    // them.
    for (std::size_t i = 0; i < data.size(); ++i)
        if ((data[i] & 0xC0) == 0x40) sixOfEight.push_back(i);
    struct Recorder : Rtcm2WordReader::Sink {
        std::vector<Rtcm2WordReader::Message> messages;
        void rtcm2Message(const Rtcm2WordReader::Message& m) override { messages.push_back(m); }
        void rtcm2ParityFailure(int) override {}
    } recorder;
    Rtcm2WordReader reader(recorder);
    reader.feed(data.data(), data.size(), 0);
    int checked = 0;
    for (std::size_t k = 2; k + 2 < recorder.messages.size() && checked < 5; k += 9) {
        const Rtcm2WordReader::Message& m = recorder.messages[k];
        // Five words mean two header words and at least three of data, so the damaged third word
        // is not the last. Messages skipped here do not count towards the five to be checked.
        if (m.wordCount < 5) continue;
        // The message's third word is five data bytes after the two header words.
        const auto first = std::lower_bound(sixOfEight.begin(), sixOfEight.end(), m.firstByte);
        ASSERT_NE(first, sixOfEight.end());
        // Ten data bytes cover the two header words, and two more lead to the middle byte of the
        // third. With no other bytes between, a message starting at offset 100 is hit at 112.
        const std::size_t thirdWordByte = *(first + 10 + 2);
        std::vector<std::uint8_t> stream = data;
        // Bit 0x04 is among the six data bits, so the top bits stay 01 and the word keeps its five
        // bytes: 0x41 becomes 0x45. Only the parity breaks, not the alignment.
        stream[thirdWordByte] ^= 0x04;
        StreamMonitor monitor(clock);
        monitor.feed(stream.data(), stream.size());
        TypeCounts expected = cleanCounts;
        // The entry stays in the map even when it drops to 0, so the model must then still have a
        // row for that type.
        --expected[{2, m.header().type}];
        EXPECT_EQ(countsOf(monitor.model()), expected) << "message " << k << ", type " << m.header().type;
        EXPECT_EQ(monitor.model().health(clock.utcNow()).parityFailures, 1u);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

}  // namespace

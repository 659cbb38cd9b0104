// The pace of a playback: a recording with known epochs plays at their rate, whatever the
// constellation's time scale; one without epochs at the chosen byte rate; as fast as possible
// all at once.
#include "playback/EpochScan.h"
#include "playback/EpochStamp.h"
#include "playback/PlaybackPacer.h"
#include "rtcm/Crc24q.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Appends big-endian bit fields.
struct Bits {
    std::vector<std::uint8_t> bytes;
    int used = 0;
    void put(std::uint64_t value, int width) {
        for (int bit = width - 1; bit >= 0; --bit) {
            if (used % 8 == 0) bytes.push_back(0);
            if ((value >> bit) & 1) bytes.back() |= static_cast<std::uint8_t>(0x80 >> (used % 8));
            ++used;
        }
    }
};

// A checked frame of message `type` whose epoch field holds `time` (GPS or BeiDou ms of the
// week, GLONASS ms of the day), padded to `length` message bytes.
std::vector<std::uint8_t> frame(int type, std::uint32_t time, std::size_t length = 20) {
    Bits message;
    message.put(static_cast<std::uint64_t>(type), 12);
    message.put(7, 12);  // station
    const bool glonass = (type >= 1009 && type <= 1012) || (type >= 1081 && type <= 1087);
    if (glonass && type > 1012) message.put(2, 3);
    message.put(time, glonass ? 27 : 30);
    message.bytes.resize(length, 0x55);
    std::vector<std::uint8_t> out;
    out.reserve(length + 6);
    out.push_back(0xD3);
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), message.bytes.begin(), message.bytes.end());
    const std::uint32_t crc = crc24q(out.data(), out.size());
    out.push_back(static_cast<std::uint8_t>(crc >> 16));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc));
    return out;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The pacer of a recording whose epochs were found in one pass.
PlaybackPacer pacerFor(const std::vector<std::uint8_t>& recording, PlaybackPacer::Pace pace, int bytesPerSecond) {
    EpochScan scan(recording);
    EXPECT_TRUE(scan.advance(recording.size()));
    return PlaybackPacer(recording.size(), pace, bytesPerSecond, scan.steps());
}

TEST(EpochStamp, ConstellationsLineUpOnTheGpsDay) {
    // 2026-12-15 10:00:00 UTC; GPS week second of Tuesday = 2 days + 10 h + 18 s.
    const std::uint32_t gpsWeekMs = (2 * 86400 + 10 * 3600 + 18) * 1000u;
    const std::int64_t expected = (10 * 3600 + 18) * 1000;
    struct Row {
        int type;
        std::uint32_t time;
    } rows[] = {{1004, gpsWeekMs},         {1077, gpsWeekMs},         {1097, gpsWeekMs},
                {1127, gpsWeekMs - 14000}, {1012, 13 * 3600 * 1000u}, {1087, 13 * 3600 * 1000u}};
    for (const Row& row : rows) {
        const std::vector<std::uint8_t> f = frame(row.type, row.time);
        EXPECT_EQ(epochOfDay(f.data() + 3, f.size() - 6), expected) << row.type;
    }
    const std::vector<std::uint8_t> station = frame(1005, 0);
    EXPECT_FALSE(epochOfDay(station.data() + 3, station.size() - 6));
    EXPECT_FALSE(epochOfDay(station.data() + 3, 4));
}

TEST(PlaybackPacer, EpochsSetTheRateAcrossTheWeekRollover) {
    // Epochs one second apart, the third just after the week's end; a station message between.
    const std::uint32_t lastSecond = 604'799'000;
    std::vector<std::uint8_t> recording;
    append(recording, frame(1004, lastSecond - 1000));
    append(recording, frame(1012, 10'780'000));  // the same epoch in GLONASS time: no step
    append(recording, frame(1005, 0));           // no epoch: due with the epoch before it
    const std::size_t second = recording.size();
    append(recording, frame(1004, lastSecond));
    const std::size_t third = recording.size();
    append(recording, frame(1004, 0));
    append(recording, frame(1077, 0));  // same epoch in MSM: due with it
    const std::size_t fourth = recording.size();
    append(recording, frame(1004, 1000));
    append(recording, frame(1019, 0));

    const PlaybackPacer pacer = pacerFor(recording, PlaybackPacer::Pace::RecordingRate, 100);
    EXPECT_TRUE(pacer.pacedByEpochs());
    struct Row {
        int ms;
        std::size_t due;
    } rows[] = {{0, second}, {999, second}, {1000, third}, {1999, third}, {2000, fourth}, {3000, recording.size()}};
    for (const Row& row : rows) EXPECT_EQ(pacer.dueAfter(milliseconds(row.ms)), row.due) << row.ms;
}

TEST(PlaybackPacer, TimeNeverRunsBackAndLongPausesAreShortened) {
    std::vector<std::uint8_t> recording;
    append(recording, frame(1004, 10'000));
    append(recording, frame(1004, 9'000));  // late message of an earlier epoch: due with the first
    const std::size_t second = recording.size();
    append(recording, frame(1004, 11'000));
    const std::size_t third = recording.size();
    append(recording, frame(1004, 3'611'000));  // an hour's pause
    const PlaybackPacer pacer = pacerFor(recording, PlaybackPacer::Pace::RecordingRate, 100);
    EXPECT_EQ(pacer.dueAfter(milliseconds(500)), second);
    EXPECT_EQ(pacer.dueAfter(milliseconds(1000)), third);
    EXPECT_EQ(pacer.dueAfter(milliseconds(1000) + PlaybackPacer::kLongestWait - milliseconds(1)), third);
    EXPECT_EQ(pacer.dueAfter(milliseconds(1000) + PlaybackPacer::kLongestWait), recording.size());
}

TEST(PlaybackPacer, WithoutEpochsTheByteRateAndAsFastAsPossible) {
    const std::vector<std::uint8_t> recording(1000, 0x66);
    const PlaybackPacer rate = pacerFor(recording, PlaybackPacer::Pace::RecordingRate, 300);
    EXPECT_FALSE(rate.pacedByEpochs());
    EXPECT_EQ(rate.dueAfter(milliseconds(0)), 0u);
    EXPECT_EQ(rate.dueAfter(milliseconds(1000)), 300u);
    EXPECT_EQ(rate.dueAfter(milliseconds(2500)), 750u);
    EXPECT_EQ(rate.dueAfter(milliseconds(10000)), 1000u);

    std::vector<std::uint8_t> epochs;
    append(epochs, frame(1004, 0));
    append(epochs, frame(1004, 5000));
    const PlaybackPacer fast = pacerFor(epochs, PlaybackPacer::Pace::AsFastAsPossible, 1);
    EXPECT_FALSE(fast.pacedByEpochs());
    EXPECT_EQ(fast.dueAfter(milliseconds(0)), epochs.size());
}

// However the recording is cut into slices, the scan finds the same epochs as in one pass, and it
// says it is done only once every byte has been looked at.
TEST(EpochScan, SlicesFindTheSameEpochsAsOnePass) {
    std::vector<std::uint8_t> recording;
    for (std::uint32_t second = 0; second < 40; ++second) {
        append(recording, {0xD3, 0x03, 0xFF, 0xD3, 0x00});  // false starts before each epoch
        append(recording, frame(1004, 100'000 + second * 1000, 20 + second * 13));
        append(recording, frame(1077, 100'000 + second * 1000, 300));
    }
    // A candidate still open at the end hides what follows it: let the last false start fail.
    recording.resize(recording.size() + 1100, 0x00);
    EpochScan whole(recording);
    ASSERT_TRUE(whole.advance(recording.size()));
    ASSERT_EQ(whole.steps().size(), 40u);
    for (const std::size_t slice :
         {std::size_t{1}, std::size_t{5}, std::size_t{333}, std::size_t{1029}, recording.size() - 1}) {
        EpochScan sliced(recording);
        std::size_t calls = 0;
        while (!sliced.advance(slice)) ASSERT_LT(++calls, recording.size()) << slice;
        EXPECT_EQ(calls + 1, (recording.size() + slice - 1) / slice) << slice;
        ASSERT_EQ(sliced.steps().size(), whole.steps().size()) << slice;
        for (std::size_t n = 0; n < whole.steps().size(); ++n) {
            EXPECT_EQ(sliced.steps()[n].offset, whole.steps()[n].offset) << slice;
            EXPECT_EQ(sliced.steps()[n].at, whole.steps()[n].at) << slice;
        }
        EXPECT_EQ(sliced.takeRecording(), recording);
    }
}

}  // namespace

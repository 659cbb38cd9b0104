// The stream monitor's half hour second by second, filled from recorded streams on a manual
// clock: bytes per second, messages per second of every type and the latency of each
// observation type, counted independently from the frames the test finds itself; seconds older
// than half an hour are gone; an absence the gap watch logs is marked from the message's last
// arrival to its return.
#include "monitor/MonitorTestFeed.h"
#include "monitor/SecondSeries.h"
#include "rtk/Rtcm3TestFrames.h"
#include "support/ManualClock.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono;
using namespace monitortest;
using rtktest::RecordedFrame;
using rtktest::splitFrames;

using PerSecond = std::map<std::int64_t, double>;

std::int64_t secondOf(system_clock::time_point t) { return floor<seconds>(t.time_since_epoch()).count(); }

PerSecond asMap(const std::vector<SecondSeries::Point>& points) {
    PerSecond out;
    for (const SecondSeries::Point& p : points) {
        EXPECT_FALSE(out.contains(p.second)) << "second " << p.second << " twice";
        out[p.second] = p.value;
    }
    return out;
}

// Every second from `first` to `last` present, zero where nothing was counted.
PerSecond filled(PerSecond counts, std::int64_t first, std::int64_t last) {
    for (std::int64_t s = first; s <= last; ++s) counts.try_emplace(s, 0.0);
    return counts;
}

const StreamModel::MessageRow* rowOf(const StreamModel& model, int type) {
    for (const StreamModel::MessageRow& row : model.rows())
        if (row.protocol == 3 && row.type == type) return &row;
    return nullptr;
}

class RecordedSeries : public testing::TestWithParam<const char*> {};

// The stream up to the end of each frame at a time, 70 ms apart: a frame's second is that of
// its feed, and the model's newest latency after it is its own.
TEST_P(RecordedSeries, BytesMessagesAndLatencyPerSecondFollowTheFrames) {
    REQUIRE_SHARED_DATA(path, GetParam());
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const std::vector<RecordedFrame> frames = splitFrames(data);
    ManualClock clock(ManualClock::at(2024, 3, 5, 10, 0, 0, 500));
    StreamMonitor monitor(clock);

    PerSecond bytes;
    std::map<int, PerSecond> messages;
    std::map<int, PerSecond> latency;
    const std::int64_t first = secondOf(clock.utcNow());
    std::size_t fed = 0;
    for (const RecordedFrame& frame : frames) {
        const std::size_t end = frame.offset + frame.size;
        monitor.feed(data.data() + fed, end - fed);
        const std::int64_t second = secondOf(clock.utcNow());
        bytes[second] += static_cast<double>(end - fed);
        fed = end;
        messages[frame.type][second] += 1;
        const StreamModel::MessageRow* row = rowOf(monitor.model(), frame.type);
        ASSERT_NE(row, nullptr);
        if (row->observation)
            latency[frame.type][second] = monitor.model().health(clock.utcNow()).latency->count() / 1000.0;
        clock.set(clock.utcNow() + milliseconds{70});
    }
    const std::int64_t last = secondOf(clock.utcNow());
    ASSERT_LT(last - first, SecondSeries::kSeconds) << "the stream fits in the half hour";

    const StreamModel& model = monitor.model();
    EXPECT_EQ(asMap(model.bytesPerSecond().points(clock.utcNow())), filled(bytes, first, last));
    int observationTypes = 0;
    for (const auto& [type, counts] : messages) {
        const StreamModel::MessageRow* row = rowOf(model, type);
        ASSERT_NE(row, nullptr) << type;
        EXPECT_EQ(asMap(row->perSecond.points(clock.utcNow())), filled(counts, counts.begin()->first, last)) << type;
        if (row->observation) {
            ++observationTypes;
            EXPECT_EQ(asMap(row->latency.points(clock.utcNow())), latency[type]) << type;
        } else {
            EXPECT_TRUE(row->latency.points(clock.utcNow()).empty()) << type;
        }
    }
    EXPECT_GT(observationTypes, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedData, RecordedSeries,
                         testing::Values("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3",
                                         "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3"));

// Played again 20 minutes after the first run, the first run's seconds are kept; after another
// 20 minutes only the second run's are left.
TEST(HalfHour, SecondsOlderThanHalfAnHourAreDropped) {
    REQUIRE_SHARED_DATA(path, "rtcm3_bndm_legacy.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const auto start = ManualClock::at(2024, 3, 5, 10, 0, 0);
    ManualClock clock(start);
    StreamMonitor monitor(clock);
    auto playAt = [&](system_clock::time_point from) {
        clock.set(from);
        for (std::size_t at = 0; at < data.size(); at += 512) {
            monitor.feed(data.data() + at, std::min<std::size_t>(512, data.size() - at));
            clock.set(clock.utcNow() + milliseconds{250});
        }
    };
    playAt(start);
    const std::int64_t firstRunEnd = secondOf(clock.utcNow() - milliseconds{250});
    playAt(start + minutes{20});
    const std::int64_t secondRunStart = secondOf(start + minutes{20});
    const std::int64_t secondRunEnd = secondOf(clock.utcNow() - milliseconds{250});

    auto total = [](const std::vector<SecondSeries::Point>& points, std::int64_t from, std::int64_t to) {
        double sum = 0;
        for (const SecondSeries::Point& p : points)
            if (p.second >= from && p.second <= to) sum += p.value;
        return sum;
    };
    const auto points = monitor.model().bytesPerSecond().points(clock.utcNow());
    EXPECT_EQ(points.front().second, secondOf(start));
    EXPECT_EQ(total(points, secondOf(start), firstRunEnd), static_cast<double>(data.size()));
    EXPECT_EQ(total(points, secondRunStart, secondRunEnd), static_cast<double>(data.size()));

    const auto now = start + minutes{40};
    const auto later = monitor.model().bytesPerSecond().points(now);
    ASSERT_EQ(later.size(), static_cast<std::size_t>(SecondSeries::kSeconds));
    EXPECT_EQ(later.front().second, secondOf(now) - SecondSeries::kSeconds + 1);
    EXPECT_EQ(later.back().second, secondOf(now));
    EXPECT_EQ(total(later, secondOf(start), firstRunEnd), 0.0);
    EXPECT_EQ(total(later, secondRunStart, secondRunEnd), static_cast<double>(data.size()));
}

TEST(HalfHour, ALatestValueSeriesKeepsTheLastValueOfEachSecondAndNoEmptySeconds) {
    SecondSeries series(SecondSeries::Kind::Latest);
    const auto t = ManualClock::at(2024, 3, 5, 10, 0, 0);
    series.record(t + milliseconds{100}, 1.5);
    series.record(t + milliseconds{900}, 2.5);
    series.record(t + seconds{3}, 0.5);
    const std::int64_t s = secondOf(t);
    EXPECT_EQ(series.points(t + seconds{4}), (std::vector<SecondSeries::Point>{{s, 2.5}, {s + 3, 0.5}}));
    // A value from before the half hour that its slot now holds is not taken.
    series.record(t + seconds{3} - seconds{SecondSeries::kSeconds}, 9.0);
    EXPECT_EQ(series.points(t + seconds{4}), (std::vector<SecondSeries::Point>{{s, 2.5}, {s + 3, 0.5}}));
}

// The 1004s of a stream stop for 10 s (the gap watch waits three intervals of at least a second)
// and come back: the gap is marked from the last 1004 to the first one after.
TEST(GapMarks, AnAbsenceIsMarkedFromTheLastArrivalToTheReturn) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const std::vector<std::uint8_t> data = readFileBytes(path);
    const std::vector<RecordedFrame> frames = splitFrames(data);
    ManualClock clock(ManualClock::at(2024, 3, 5, 10, 0, 0));
    StreamMonitor monitor(clock);
    // Frame by frame, a second per 1004, until the tenth 1004.
    std::size_t k = 0;
    int seen = 0;
    system_clock::time_point lastArrival;
    for (; k < frames.size() && seen < 10; ++k) {
        monitor.feed(&data[frames[k].offset], frames[k].size);
        if (frames[k].type == 1004) {
            ++seen;
            lastArrival = clock.utcNow();
            clock.set(clock.utcNow() + seconds{1});
        }
    }
    EXPECT_TRUE(monitor.model().gapMarks().empty());
    clock.set(lastArrival + seconds{10});
    monitor.poll();
    const std::vector<StreamModel::GapMark> open = monitor.model().gapMarks();
    ASSERT_FALSE(open.empty());
    const auto mark = std::find_if(open.begin(), open.end(), [](const auto& m) { return m.label == "1004"; });
    ASSERT_NE(mark, open.end());
    EXPECT_EQ(mark->from, lastArrival);
    EXPECT_FALSE(mark->to.has_value());

    for (; k < frames.size(); ++k) {
        monitor.feed(&data[frames[k].offset], frames[k].size);
        if (frames[k].type == 1004) break;
    }
    ASSERT_LT(k, frames.size());
    const auto closed = std::find_if(monitor.model().gapMarks().begin(), monitor.model().gapMarks().end(),
                                     [](const auto& m) { return m.label == "1004"; });
    ASSERT_NE(closed, monitor.model().gapMarks().end());
    EXPECT_EQ(closed->from, lastArrival);
    EXPECT_EQ(closed->to, clock.utcNow());

    // Half an hour after the return the mark is gone.
    clock.set(clock.utcNow() + minutes{31});
    monitor.poll();
    EXPECT_TRUE(std::none_of(monitor.model().gapMarks().begin(), monitor.model().gapMarks().end(),
                             [](const auto& m) { return m.label == "1004" && m.to; }));
}

}  // namespace

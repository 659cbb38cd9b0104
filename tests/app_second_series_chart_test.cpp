// The time axis of the stream monitor's plots: it starts with the oldest data (a point or a gap)
// and grows with it to the half hour, so a stream of ten seconds fills the plot; at least ten
// seconds are shown, at most the half hour, always up to now.
#include "app/SecondSeriesChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TimePoint = SecondSeries::TimePoint;

const TimePoint kNow = TimePoint{} + std::chrono::seconds{1'766'000'000};

std::int64_t secondsOf(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Points of one value a second from `from` to now.
std::vector<SecondSeries::Point> pointsSince(TimePoint from) {
    std::vector<SecondSeries::Point> points;
    for (std::int64_t second = secondsOf(from); second <= secondsOf(kNow); ++second) points.push_back({second, 3.0});
    return points;
}

struct SpanCase {
    const char* what;
    std::vector<SecondSeriesChart::Line> lines;
    std::vector<StreamModel::GapMark> gaps;
    TimePoint axisStart;
};

TEST(SecondSeriesChartAxis, StartsWithTheOldestDataAndGrowsToTheHalfHour) {
    const SpanCase cases[] = {
        {"twenty seconds of data", {{"bytes/s", pointsSince(kNow - 20s)}}, {}, kNow - 20s},
        {"two lines, the older one counts",
         {{"1004", pointsSince(kNow - 40s)}, {"1012", pointsSince(kNow - 300s)}},
         {},
         kNow - 300s},
        {"a whole half hour", {{"bytes/s", pointsSince(kNow - 1799s)}}, {}, kNow - 1799s},
        {"no data yet", {{"bytes/s", {}}}, {}, kNow - 10s},
        {"two seconds of data", {{"bytes/s", pointsSince(kNow - 1s)}}, {}, kNow - 10s},
        {"a gap before the first point",
         {{"1004", pointsSince(kNow - 60s)}},
         {{"1004", kNow - 200s, kNow - 60s}},
         kNow - 200s},
        {"a gap open since long ago",
         {{"1004", pointsSince(kNow - 60s)}},
         {{"1004", kNow - 7200s, std::nullopt}},
         kNow - 1800s},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.what);
        SecondSeriesChart chart(QStringLiteral("ThroughputChart"), QStringLiteral("Bytes per second"),
                                QStringLiteral("bytes/s"));
        chart.showLines(kNow, c.lines, c.gaps);
        const auto axes = chart.chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        auto* time = qobject_cast<QDateTimeAxis*>(axes.front());
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->min().toSecsSinceEpoch(), secondsOf(c.axisStart));
        EXPECT_EQ(time->max().toSecsSinceEpoch(), secondsOf(kNow));
    }
}

}  // namespace

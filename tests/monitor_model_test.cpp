// The stream monitor's time-driven figures with a manual clock: message rate, latency of the
// newest epoch against the PC clock (GPS time 18 s ahead of UTC), and the gap log.
#include "monitor/StreamMonitor.h"
#include "rtk/Rtcm3TestFrames.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// 2024-01-07 00:00:00 GPS time, the start of a GPS week, in UTC.
const system_clock::time_point kWeekStartUtc = ManualClock::at(2024, 1, 7) - seconds{18};

void feed(StreamMonitor& monitor, const std::vector<std::uint8_t>& frame) { monitor.feed(frame.data(), frame.size()); }

TEST(MonitorModel, OneObservationASecondGivesRateLatencyAndOneGapLine) {
    ManualClock clock;
    StreamMonitor monitor(clock);
    const std::uint32_t tow = 3 * 86400 * 1000 + 45000;  // Wednesday 00:00:45 GPS
    for (int i = 0; i < 15; ++i) {
        clock.set(kWeekStartUtc + milliseconds{tow + 1000u * i} + milliseconds{1500});
        feed(monitor, rtktest::frame(rtktest::gpsObservations(1004, 7, tow + 1000u * i, false, {5, 12})));
    }
    const StreamModel& model = monitor.model();
    ASSERT_EQ(model.rows().size(), 1u);
    EXPECT_DOUBLE_EQ(model.rateHz(model.rows()[0], clock.utcNow()), 1.0);
    EXPECT_EQ(model.health(clock.utcNow()).latency, milliseconds{1500});
    EXPECT_EQ(model.satellites(Constellation::GPS),
              (std::vector<StreamModel::SatelliteSignals>{{"G05", "L1 L2"}, {"G12", "L1 L2"}}));

    const auto last = clock.utcNow();
    clock.set(last + seconds{3});
    monitor.poll();
    EXPECT_TRUE(model.events().empty()) << "three periods are allowed";
    clock.set(last + seconds{5});
    monitor.poll();
    clock.set(last + seconds{9});
    monitor.poll();
    EXPECT_EQ(model.events(), std::vector<std::string>{"Gap: 1004 missing for 5 s"});

    // Back again, then missing again: a second line.
    feed(monitor, rtktest::frame(rtktest::gpsObservations(1004, 7, tow + 24000u, false, {5})));
    clock.set(clock.utcNow() + seconds{4});
    monitor.poll();
    EXPECT_EQ(model.events().size(), 2u);
}

TEST(MonitorModel, GlonassLatencyCountsFromMoscowMidnight) {
    ManualClock clock;
    StreamMonitor monitor(clock);
    const std::uint32_t tod = 5 * 3600 * 1000;  // 05:00 Moscow time = 02:00 UTC
    clock.set(ManualClock::at(2024, 3, 1, 2, 0, 0, 700));
    feed(monitor, rtktest::frame(rtktest::glonassObservations(1012, 7, tod, false, {3})));
    EXPECT_EQ(monitor.model().health(clock.utcNow()).latency, milliseconds{700});
    // Just before Moscow midnight, an epoch of 23:59:59.5 Moscow time arriving at 00:00:00.2.
    clock.set(ManualClock::at(2024, 3, 1, 21, 0, 0, 200));
    feed(monitor, rtktest::frame(rtktest::glonassObservations(1012, 7, 86400 * 1000 - 500, false, {3})));
    EXPECT_EQ(monitor.model().health(clock.utcNow()).latency, milliseconds{700});
}

}  // namespace

/*
 * Measures how far an epoch stamp lies behind the PC clock. Each latency function shifts the clock
 * to the stamp's time scale and reduces it to the stamp's period, then nearest() takes the
 * difference closest to zero. A negative result means that the stamp is ahead of the PC clock.
 */
#include "monitor/ObservationTime.h"

#include "rtcm/LeapSeconds.h"

namespace {

using namespace std::chrono;

constexpr std::int64_t kWeekMs = 7LL * 86400 * 1000;
constexpr std::int64_t kDayMs = 86400LL * 1000;
constexpr std::int64_t kHourMs = 3600LL * 1000;

std::int64_t gpsMilliseconds(system_clock::time_point utcNow) {
    const auto gpsEpoch = sys_days{year{1980} / January / day{6}};
    return duration_cast<milliseconds>(utcNow + gpsMinusUtc(utcNow) - gpsEpoch).count();
}

// now - stamp, both within a period, taken to the nearest period.
milliseconds nearest(std::int64_t nowInPeriod, std::int64_t stamp, std::int64_t period) {
    // The result runs from -period / 2 up to, but not including, period / 2. In a week of
    // 604800000 ms, now 1000 and stamp 604799000 differ by -604798000, which becomes 2000 ms.
    std::int64_t difference = (nowInPeriod - stamp) % period;
    if (difference < -period / 2) difference += period;
    if (difference >= period / 2) difference -= period;
    return milliseconds{difference};
}

// The remainder takes the sign of `value`, so a negative one is raised by a period to land in
// 0..period - 1.
std::int64_t within(std::int64_t value, std::int64_t period) {
    const std::int64_t rest = value % period;
    return rest < 0 ? rest + period : rest;
}

}  // namespace

std::int64_t gpsMillisecondOfWeek(system_clock::time_point utcNow) { return within(gpsMilliseconds(utcNow), kWeekMs); }

milliseconds latencyOfGpsWeekTime(std::uint32_t millisecondOfWeek, system_clock::time_point utcNow) {
    return nearest(gpsMillisecondOfWeek(utcNow), millisecondOfWeek, kWeekMs);
}

milliseconds latencyOfBeiDouWeekTime(std::uint32_t millisecondOfWeek, system_clock::time_point utcNow) {
    const std::int64_t beidou = gpsMilliseconds(utcNow) - duration_cast<milliseconds>(kGpsMinusBeiDou).count();
    return nearest(within(beidou, kWeekMs), millisecondOfWeek, kWeekMs);
}

milliseconds latencyOfGlonassDayTime(std::uint32_t millisecondOfDay, system_clock::time_point utcNow) {
    const std::int64_t moscow = duration_cast<milliseconds>((utcNow + hours{3}).time_since_epoch()).count();
    return nearest(within(moscow, kDayMs), millisecondOfDay, kDayMs);
}

milliseconds latencyOfZCount(int zCount, system_clock::time_point utcNow) {
    return nearest(within(gpsMilliseconds(utcNow), kHourMs), static_cast<std::int64_t>(zCount) * 600, kHourMs);
}

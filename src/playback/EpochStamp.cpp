/*
 * Reads the message type from the first 12 bits, lets the catalogue's entry for that type choose
 * the field layout, and shifts the time it finds onto the GPS day. The reads must keep the
 * message's field order, since each one moves the reader on.
 */
#include "playback/EpochStamp.h"

#include "monitor/ObservationTime.h"
#include "rtcm/BitReader.h"
#include "rtcm/LeapSeconds.h"
#include "rtcm/MessageCatalogue.h"

namespace {

// The remainder of a negative number is negative in C++, so a day is added and the remainder taken
// again: -10,782,000 becomes 75,618,000.
std::int64_t ofDay(std::int64_t ms) { return ((ms % kMillisecondsPerDay) + kMillisecondsPerDay) % kMillisecondsPerDay; }

}  // namespace

std::optional<std::int64_t> epochOfDay(const std::uint8_t* message, std::size_t length) {
    BitReader bits(message, length);
    const int type = static_cast<int>(bits.unsignedBits(12));
    const EpochStamp stamp = rtcm3Facts(type).epoch;
    if (stamp == EpochStamp::None) return std::nullopt;
    bits.unsignedBits(12);  // reference station id
    std::int64_t ms = 0;
    switch (stamp) {
        case EpochStamp::WeekMilliseconds:
            ms = static_cast<std::int64_t>(bits.unsignedBits(30));
            break;
        case EpochStamp::BeiDouWeekMilliseconds:
            ms = static_cast<std::int64_t>(bits.unsignedBits(30)) + std::chrono::milliseconds(kGpsMinusBeiDou).count();
            break;
        case EpochStamp::GlonassWeekdayAndDay:
            bits.unsignedBits(3);  // day of week
            [[fallthrough]];
        case EpochStamp::GlonassDayMilliseconds:
            // Moscow time less three hours is UTC, and the leap seconds lead on to GPS time. Early
            // in the GLONASS day this goes below zero, which ofDay() wraps into the previous day's
            // evening.
            ms = static_cast<std::int64_t>(bits.unsignedBits(27)) - 3 * 3'600'000 +
                 std::chrono::milliseconds(latestGpsMinusUtc()).count();
            break;
        case EpochStamp::None:
        case EpochStamp::HourZCount:
            return std::nullopt;
    }
    // Checked before the time is used, so a truncated message gives no epoch.
    if (bits.overrun()) return std::nullopt;
    return ofDay(ms);
}

#include "playback/EpochStamp.h"

#include "monitor/ObservationTime.h"
#include "rtcm/BitReader.h"
#include "rtcm/LeapSeconds.h"

namespace {

enum class Scale { Gps, Glonass, BeiDou };

std::optional<Scale> scaleOf(int type) {
    if (type >= 1001 && type <= 1004) return Scale::Gps;
    if (type >= 1009 && type <= 1012) return Scale::Glonass;
    const int msm = type % 10;
    if (type < 1071 || type > 1137 || msm < 1 || msm > 7) return std::nullopt;
    const int system = (type - 1070) / 10;  // 0 GPS, 1 GLONASS, 2 Galileo, 3 SBAS, 4 QZSS, 5 BeiDou, 6 NavIC
    if (system == 1) return Scale::Glonass;
    if (system == 5) return Scale::BeiDou;
    return Scale::Gps;
}

std::int64_t ofDay(std::int64_t ms) { return ((ms % kMillisecondsPerDay) + kMillisecondsPerDay) % kMillisecondsPerDay; }

}  // namespace

std::optional<std::int64_t> epochOfDay(const std::uint8_t* message, std::size_t length) {
    BitReader bits(message, length);
    const int type = static_cast<int>(bits.unsignedBits(12));
    const std::optional<Scale> scale = scaleOf(type);
    if (!scale) return std::nullopt;
    bits.unsignedBits(12);  // reference station id
    std::int64_t ms = 0;
    switch (*scale) {
        case Scale::Gps:
            ms = static_cast<std::int64_t>(bits.unsignedBits(30));
            break;
        case Scale::BeiDou:
            ms = static_cast<std::int64_t>(bits.unsignedBits(30)) + std::chrono::milliseconds(kGpsMinusBeiDou).count();
            break;
        case Scale::Glonass: {
            const bool msm = type > 1012;
            if (msm) bits.unsignedBits(3);  // day of week
            ms = static_cast<std::int64_t>(bits.unsignedBits(27)) - 3 * 3'600'000 +
                 std::chrono::milliseconds(latestGpsMinusUtc()).count();
            break;
        }
    }
    if (bits.overrun()) return std::nullopt;
    return ofDay(ms);
}

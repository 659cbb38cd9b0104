// The RTCM message catalogue: what the bench knows of each RTCM 3 and RTCM 2 message type,
// written once. Its name, the constellation it is about, its kind, whether the reference station
// id follows the message number, how its observation epoch is stamped, and for the legacy
// observations which bands they carry. The RTK page, the stream monitor, playback's epoch stamps
// and satprobe's JSON all read it; the MSM signal tables are in MsmSignalCodes.
#pragma once

#include "rtcm/Constellation.h"

#include <cstdint>
#include <optional>
#include <string_view>

enum class MessageKind {
    Unassigned,      // no message of that number is defined
    Observations,    // the legacy observations 1001-1004, 1009-1012, RTCM 2 types 18 and 19
    Msm,             // multiple signal messages 1071-1137
    Station,         // the reference station: position, antenna and receiver descriptors
    Ephemeris,       // broadcast orbits
    Corrections,     // DGPS, network RTK and SSR corrections, biases
    Transformation,  // coordinate transformation parameters
    Text,            // free text
    Other,           // system parameters, almanacs, time, null frames, proprietary messages
};

// How a message stamps its observation epoch.
enum class EpochStamp {
    None,
    WeekMilliseconds,        // 30 bits, milliseconds of the GPS week (also Galileo, SBAS, QZSS, NavIC)
    BeiDouWeekMilliseconds,  // 30 bits, milliseconds of the BeiDou week
    GlonassDayMilliseconds,  // 27 bits, milliseconds of the GLONASS day (UTC + 3 h)
    GlonassWeekdayAndDay,    // 3 bits day of week, then 27 bits milliseconds of the GLONASS day
    HourZCount,              // RTCM 2: the modified Z-count, 0.6 s steps within the hour
};

inline constexpr std::uint8_t kBandL1 = 1;
inline constexpr std::uint8_t kBandL2 = 2;

struct MessageFacts {
    std::string_view name;                       // "GPS L1/L2 observations, extended", "Galileo MSM7"
    std::optional<Constellation> constellation;  // none: no single one, or one the bench does not place (NavIC)
    MessageKind kind = MessageKind::Unassigned;
    int msmLevel = 0;        // 1..7 for the MSM kind
    bool stationId = false;  // the 12-bit reference station id follows the message number
    EpochStamp epoch = EpochStamp::None;
    std::uint8_t bands = 0;  // kBandL1 | kBandL2 of the legacy observations
};

// Any number; one outside 0..4095 is unassigned. The facts live for the program's life.
const MessageFacts& rtcm3Facts(int type);
// RTCM 2 message types 1..63; the name is the type's meaning, empty when it has none known.
const MessageFacts& rtcm2Facts(int type);

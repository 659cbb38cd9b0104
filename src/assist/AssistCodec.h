// The number conversions of the assisted transfer: the reference time as GPS week and time of
// week, the operator's reference position as the 0x6A body's fixed-point fields, and the caster's
// position back as the texts of the position fields. Plain functions without state.
#pragma once

#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Week (2 bytes) then time of week in milliseconds (4 bytes), little-endian, for the date-time
// `t` on the GPS time scale counted from 1999-08-22, with `deviationSeconds` added to the time of
// week (never carried into the week).
std::array<std::uint8_t, 6> gpsWeekAndTime(DateTime t, std::uint8_t deviationSeconds);

// The GPS time of a UTC date-time, as a date-time on the same calendar: UTC plus the leap seconds
// in force at that instant.
DateTime gpsDateTimeOfUtc(DateTime utc);

// Bytes 0..7 of a 0x6A body from the three position texts: latitude and longitude as
// "DDDMMmmm" + hemisphere letter, the height a whole number. `ok` is false when a text's digits
// are not a decimal integer; `badText` then names that text.
struct EncodedPosition {
    bool ok = false;
    std::array<std::uint8_t, 8> bytes{};
    std::string badText;
};
EncodedPosition encodePosition(std::string_view latitude, std::string_view longitude, std::string_view height);

// The texts of the position fields for bytes 0..7 of a 0x6A body: "05545106N", "03729864W", "65508".
struct PositionTexts {
    std::string latitude;
    std::string longitude;
    std::string height;
};
PositionTexts serverPositionTexts(const std::uint8_t* bytes);

// The text read as a whole decimal number (an optional minus sign and digits, nothing else).
bool readInteger(std::string_view text, long long& value);

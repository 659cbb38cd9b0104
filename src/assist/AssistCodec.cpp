/*
 * Converts times and positions between their readable form and the little-endian fields of the
 * assistance messages. An angle goes from text to degrees, to scaled radians and to three bytes,
 * and serverPositionTexts takes the same path backwards. Malformed text is reported through the
 * results, not by exceptions.
 */
#include "assist/AssistCodec.h"

#include "rtcm/LeapSeconds.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double kScale = 8388608.0;  // 2^23

void putLittleEndian(std::uint8_t* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Degrees from "DDDMMmmm" + letter: N div 100000 plus thousandths of a minute; negative for the
// second letter. False when the digits are not a decimal integer.
bool readAngle(std::string_view text, char negativeLetter, double& degrees) {
    if (text.empty()) return false;
    long long n = 0;
    if (!readInteger(text.substr(0, text.size() - 1), n)) return false;
    // "05545106N" gives n = 5545106: 55 whole degrees and 45106 thousandths of a minute, or 45106
    // / 60000 = 0.7518 degrees. Division and remainder both truncate towards zero, so a minus sign
    // in the digits carries into both parts.
    const long long wholeDegrees = n / 100000;
    degrees = static_cast<double>(wholeDegrees) + static_cast<double>(n % 100000) / 60000.0;
    // The last character was cut off unread above. If it is neither hemisphere letter, the angle
    // keeps the sign of its digits.
    const bool positive = text.find(negativeLetter == 'S' ? 'N' : 'E') != std::string_view::npos;
    if (!positive && text.find(negativeLetter) != std::string_view::npos) degrees = -degrees;
    return true;
}

// Scales the angle in radians by 2^23 / range and drops the fraction. With range 90, 90 degrees
// become 146408, well inside a signed 24-bit field.
std::int32_t fixedPoint(double degrees, double range) {
    return static_cast<std::int32_t>(std::trunc(degrees * std::numbers::pi / 180.0 * kScale / range));
}

std::string angleText(const std::uint8_t* bytes, double range, char positive, char negative) {
    std::int32_t raw = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    // Extends the sign of the 24-bit value: FF FF FF reads as 16777215 and becomes -1.
    if (raw & 0x800000) raw -= 0x1000000;
    const double degrees = raw * range * 180.0 / std::numbers::pi / kScale;
    const double whole = std::trunc(degrees);
    const double minutes = (degrees - whole) * 60.0;
    // Puts degrees and minutes side by side as DDDMMmmm: 55 degrees 45.106 minutes become
    // 55.45106, then 5545106. Both parts share the angle's sign, so one test of v picks the
    // letter, and zero gets the positive one.
    long long v = std::llround((whole + minutes / 100.0) * 100000.0);
    char letter = positive;
    if (v < 0) {
        v = -v;
        letter = negative;
    }
    char text[32];
    // Zero padding keeps the degrees three digits wide: 5 degrees north print as "00500000N".
    std::snprintf(text, sizeof text, "%08lld%c", v, letter);
    return text;
}

}  // namespace

bool readInteger(std::string_view text, long long& value) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // from_chars accepts no leading space or plus sign and reports overflow as an error. A number
    // followed by other characters fails on the second test, though `value` has been written by
    // then.
    return error == std::errc() && stop == end;
}

std::array<std::uint8_t, 6> gpsWeekAndTime(DateTime t, std::uint8_t deviationSeconds) {
    const CalendarTime c = calendarFromDateTime(t);
    const CalendarTime epoch{1999, 8, 22};
    const CalendarTime dateOnly{c.year, c.month, c.day};
    // Date-times are fractional day counts, so the difference of two midnights is rounded to a
    // whole number. For 1999-09-02 it is 11 days: week 1, and 4 days or 345600 seconds into it.
    const long long days = std::llround(dateTimeFromCalendar(dateOnly) - dateTimeFromCalendar(epoch));
    const std::uint16_t week = static_cast<std::uint16_t>(days / 7);
    const std::uint64_t seconds =
        static_cast<std::uint64_t>(days % 7) * 86400 + c.hour * 3600 + c.minute * 60 + c.second + deviationSeconds;
    // Even the last second of a week plus a deviation of 255 stays near 605 million milliseconds,
    // which fits 32 bits.
    const std::uint32_t timeOfWeek = static_cast<std::uint32_t>(seconds * 1000 + c.millisecond);
    std::array<std::uint8_t, 6> out{};
    putLittleEndian(out.data(), week, 2);
    putLittleEndian(out.data() + 2, timeOfWeek, 4);
    return out;
}

DateTime gpsDateTimeOfUtc(DateTime utc) {
    using namespace std::chrono;
    constexpr double kMillisecondsPerDay = 86400000.0;
    // Day 0 of a DateTime. The instant built from it serves only to look up the leap seconds; the
    // result adds them to the unrounded `utc`, so 18 seconds add 18000 / 86400000 of a day.
    const sys_days dateTimeEpoch{year{1899} / December / 30};
    const auto instant = dateTimeEpoch + milliseconds(std::llround(utc * kMillisecondsPerDay));
    return utc + static_cast<double>(gpsMinusUtc(instant).count()) * 1000.0 / kMillisecondsPerDay;
}

EncodedPosition encodePosition(std::string_view latitude, std::string_view longitude, std::string_view height) {
    EncodedPosition result;
    double latitudeDegrees = 0;
    double longitudeDegrees = 0;
    long long heightValue = 0;
    // The texts are checked in order and the first bad one ends the work, with `bytes` still all
    // zero.
    if (!readAngle(latitude, 'S', latitudeDegrees)) {
        result.badText = latitude;
        return result;
    }
    if (!readAngle(longitude, 'W', longitudeDegrees)) {
        result.badText = longitude;
        return result;
    }
    if (!readInteger(height, heightValue)) {
        result.badText = height;
        return result;
    }
    // The low three bytes of a negative value are its 24-bit two's complement, which angleText
    // undoes.
    putLittleEndian(result.bytes.data(), static_cast<std::uint32_t>(fixedPoint(latitudeDegrees, 90.0)), 3);
    putLittleEndian(result.bytes.data() + 3, static_cast<std::uint32_t>(fixedPoint(longitudeDegrees, 360.0)), 3);
    putLittleEndian(result.bytes.data() + 6, static_cast<std::uint64_t>(heightValue), 2);
    result.ok = true;
    return result;
}

PositionTexts serverPositionTexts(const std::uint8_t* bytes) {
    PositionTexts texts;
    texts.latitude = angleText(bytes, 90.0, 'N', 'S');
    texts.longitude = angleText(bytes + 3, 360.0, 'E', 'W');
    // The height is read as unsigned: E4 FF gives 65508.
    texts.height = std::to_string(bytes[6] | (bytes[7] << 8));
    return texts;
}

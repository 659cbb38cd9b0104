// The number conversions of the assisted transfer, with worked values: GPS week and time of
// week, the operator's position as 0x6A fields, and the caster's position back as field texts.
#include "assist/AssistCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A calendar time, a deviation in seconds to add to it, and the result expected. The week counts
// from Sunday 1999-08-22, and the time of week is in milliseconds with the deviation already in
// it. No leap seconds enter these values: midnight of Sunday 2015-04-26 is week 818, time 0. A UTC
// time must therefore be brought to GPS time before the conversion.
struct WeekCase {
    const char* name;
    CalendarTime time;
    std::uint8_t deviation;
    std::uint16_t week;
    std::uint32_t timeOfWeek;
};

class WeekAndTime : public ::testing::TestWithParam<WeekCase> {};

// The expected bytes are built by shifting, so the check does not depend on the host's byte order.
// Tuesday noon is 2.5 days into the week, 216000000 ms or 0x0CDFE600; with week 818 (0x0332) in
// front the bytes are 32 03 00 E6 DF 0C.
TEST_P(WeekAndTime, WeekThenTimeOfWeekLittleEndian) {
    const WeekCase& c = GetParam();
    const auto bytes = gpsWeekAndTime(dateTimeFromCalendar(c.time), c.deviation);
    const std::array<std::uint8_t, 6> expected{static_cast<std::uint8_t>(c.week),
                                               static_cast<std::uint8_t>(c.week >> 8),
                                               static_cast<std::uint8_t>(c.timeOfWeek),
                                               static_cast<std::uint8_t>(c.timeOfWeek >> 8),
                                               static_cast<std::uint8_t>(c.timeOfWeek >> 16),
                                               static_cast<std::uint8_t>(c.timeOfWeek >> 24)};
    EXPECT_EQ(bytes, expected);
}

// The lambda makes each case's name part of the test's name, so GoogleTest needs the names to be
// unique in a suite and made of letters, digits and underscores. The Saturday case adds up to
// 604799500 + 255000 = 605054500, more than the 604800000 ms of a week.
INSTANTIATE_TEST_SUITE_P(
    AssistCodec, WeekAndTime,
    ::testing::Values(WeekCase{"WeekZeroStart", {1999, 8, 22, 0, 0, 0, 0}, 0, 0, 0},
                      WeekCase{"TuesdayNoon2015", {2015, 4, 28, 12, 0, 0, 0}, 0, 818, 216000000},
                      WeekCase{"Sunday2015", {2015, 4, 26, 0, 0, 0, 0}, 0, 818, 0},
                      // 300 seconds entered keep their low 8 bits: 44.
                      WeekCase{"Deviation300", {2015, 4, 26, 0, 0, 0, 0}, static_cast<std::uint8_t>(300), 818, 44000},
                      // Saturday's last second plus a deviation runs past the week without carrying.
                      WeekCase{"DeviationBeyondTheWeek", {2015, 5, 2, 23, 59, 59, 500}, 255, 818, 605054500},
                      WeekCase{"Milliseconds", {1999, 8, 23, 1, 2, 3, 456}, 0, 0, 86400000 + 3723456}),
    [](const auto& info) { return std::string(info.param.name); });

// Angles are written as three digits of degrees, two of minutes, three of thousandths of a minute
// and a hemisphere letter: 05545123N is 55 degrees 45.123 minutes north. The bytes are latitude
// and longitude as signed 24-bit numbers and the height as 16 bits, all little-endian.
struct PositionCase {
    const char* name;
    const char* latitude;
    const char* longitude;
    const char* height;
    Bytes bytes;
};

class Position : public ::testing::TestWithParam<PositionCase> {};

TEST_P(Position, EncodesTheThreeFields) {
    const PositionCase& c = GetParam();
    const EncodedPosition encoded = encodePosition(c.latitude, c.longitude, c.height);
    ASSERT_TRUE(encoded.ok) << encoded.badText;
    EXPECT_EQ(Bytes(encoded.bytes.begin(), encoded.bytes.end()), c.bytes);
}

// Angles go through radians and the fraction of a step is dropped: 37.5 degrees is 0.654498 rad,
// times 2^23 / 360 gives 15250.92, kept as 15250 (0x003B92). South and west give the exact
// negative, here 0xFFC46E, so the cut is towards zero.
INSTANTIATE_TEST_SUITE_P(
    AssistCodec, Position,
    ::testing::Values(
        PositionCase{"NorthEast", "05545123N", "03730000E", "123", {0x47, 0x62, 0x01, 0x92, 0x3B, 0x00, 0x7B, 0x00}},
        PositionCase{"SouthWest", "05545123S", "03730000W", "-28", {0xB9, 0x9D, 0xFE, 0x6E, 0xC4, 0xFF, 0xE4, 0xFF}},
        // 70000 keeps its low 16 bits: 0x1170.
        PositionCase{"HeightLow16Bits", "00000000N", "00000000E", "70000", {0, 0, 0, 0, 0, 0, 0x70, 0x11}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three field texts of which one cannot be read, and that text again as the encoder must report
// it. With a single bad field in each case, nothing here settles which one is named when several
// are bad.
struct BadCase {
    const char* name;
    const char* latitude;
    const char* longitude;
    const char* height;
    const char* named;
};

class BadPosition : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPosition, NamesTheTextThatIsNoNumber) {
    const BadCase& c = GetParam();
    const EncodedPosition encoded = encodePosition(c.latitude, c.longitude, c.height);
    EXPECT_FALSE(encoded.ok);
    EXPECT_EQ(encoded.badText, c.named);
}

// A height must be a number from end to end, so 12m is refused whole and not read as 12. Twenty
// digits are refused too, while 70000 in the cases above is accepted and cut to 16 bits.
INSTANTIATE_TEST_SUITE_P(AssistCodec, BadPosition,
                         ::testing::Values(BadCase{"UnfilledLatitude", "055 5123N", "03730000E", "1", "055 5123N"},
                                           BadCase{"UnfilledLongitude", "05545123N", "0373    E", "1", "0373    E"},
                                           BadCase{"EmptyHeight", "05545123N", "03730000E", "", ""},
                                           BadCase{"HeightWithText", "05545123N", "03730000E", "12m", "12m"},
                                           BadCase{"HeightTooLarge", "05545123N", "03730000E", "99999999999999999999",
                                                   "99999999999999999999"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShownCase {
    const char* name;
    Bytes bytes;
    PositionTexts texts;
};

class ServerPosition : public ::testing::TestWithParam<ShownCase> {};

// The decoder gets a bare pointer without a length, so each case must supply all eight bytes.
TEST_P(ServerPosition, ShowsTheFieldTexts) {
    const ShownCase& c = GetParam();
    const PositionTexts texts = serverPositionTexts(c.bytes.data());
    EXPECT_EQ(texts.latitude, c.texts.latitude);
    EXPECT_EQ(texts.longitude, c.texts.longitude);
    EXPECT_EQ(texts.height, c.texts.height);
}

// The height is shown unsigned: E4 FF, which the encoder writes for -28, comes back as 65508. Five
// degrees is 8133.8 latitude steps, cut to 8133, which reads as 4 degrees 59.970 minutes. A
// longitude step is four times as coarse as a latitude step.
INSTANTIATE_TEST_SUITE_P(
    AssistCodec, ServerPosition,
    ::testing::Values(
        // The 24-bit step of about 0.0006 degree does not give back the digits entered.
        ShownCase{"Moscow", {0x47, 0x62, 0x01, 0x6E, 0xC4, 0xFF, 0xE4, 0xFF}, {"05545106N", "03729864W", "65508"}},
        // Raw 8133 (0x001FC5) was 5 degrees entered.
        ShownCase{"FiveDegrees", {0xC5, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x7B, 0x00}, {"00459970N", "00000000E", "123"}},
        ShownCase{"South", {0xB9, 0x9D, 0xFE, 0x92, 0x3B, 0x00, 0x00, 0x00}, {"05545106S", "03729864E", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

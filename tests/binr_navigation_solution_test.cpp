// The 0x88 report as a position: which values are one, the extended real the receiver sends its
// time in (bytes written out by hand, and every kind of double there and back), and a whole
// report built and read back through the frame reader.
#include "binr/BinrFrameReader.h"
#include "binr/BinrMessages.h"
#include "binr/DoubleFromExtended.h"
#include "binr/ExtendedFromDouble.h"
#include "binr/NavigationPosition.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// Angles are in radians; the height is on its own scale.
struct PositionCase {
    const char* name;
    double latitude;
    double longitude;
    double height;
    bool isPosition;
};

// Latitude reaches pi/2 either way, with the pole itself included. Longitude may run from -pi to
// 2pi, which admits both ways of counting it. The rejected angles lie just outside: 1.58 against
// 1.5708, 6.3 against 6.2832. All zeros pass, so an accepted position does not by itself prove a
// fix.
TEST(NavigationPosition, OnlyFiniteValuesWithinTheEarthsRanges) {
    const PositionCase cases[] = {
        {"Moscow", 0.9728, 0.6524, 180.0, true},
        {"south-west, below the ellipsoid", -0.6, -1.2, -35.0, true},
        {"longitude counted 0..2pi", 0.1, 6.2, 0.0, true},
        {"the poles and the date line", kPi / 2, -kPi, 0.0, true},
        {"all zero, as before the first fix", 0.0, 0.0, 0.0, true},
        {"latitude beyond the pole", 1.5800, 0.0, 0.0, false},
        {"latitude in degrees", 55.7, 37.6, 150.0, false},
        {"longitude below -pi", 0.0, -3.2, 0.0, false},
        {"longitude beyond 2pi", 0.0, 6.3, 0.0, false},
        {"NaN latitude", kNan, 0.0, 0.0, false},
        {"infinite longitude", 0.0, -kInf, 0.0, false},
        {"NaN height", 0.0, 0.0, kNan, false},
        {"height deep below ground", 0.0, 0.0, -20000.0, false},
        {"height beyond orbit", 0.0, 0.0, 2.0e7, false},
    };
    for (const auto& c : cases) {
        Msg88 report;
        report.latitude = c.latitude;
        report.longitude = c.longitude;
        report.height = c.height;
        const auto position = navigationPosition(report);
        // A mismatch ends the whole test, and rejected cases leave the loop body next, so the
        // position is read only when there is one.
        ASSERT_EQ(position.has_value(), c.isPosition) << c.name;
        if (!position) continue;
        // Exact comparison: the values must pass through without rounding or a change of units.
        EXPECT_EQ(position->latitude, c.latitude) << c.name;
        EXPECT_EQ(position->longitude, c.longitude) << c.name;
        EXPECT_EQ(position->height, c.height) << c.name;
    }
}

struct ExtendedCase {
    double value;
    std::array<std::uint8_t, 10> bytes;
};

// The significand is shifted until its leading 1 is the top bit. 1000 is 1.953125 * 2^9, so the
// top byte is 0xFA, which is 250 / 128, and the exponent is 16383 + 9 = 0x4008. Comparing bytes
// also shows the sign of -0.0, which comparing values would hide.
TEST(ExtendedFromDouble, KnownBytes) {
    const ExtendedCase cases[] = {
        {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {-2.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
        {1000.0, {0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40}},
        // 604799999 ms = 0x240C83FF, top bit 29: exponent 16383 + 29, significand shifted up by 34.
        {604799999.0, {0, 0, 0, 0, 0xFC, 0x0F, 0x32, 0x90, 0x1C, 0x40}},
        {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        {kInf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) EXPECT_EQ(extendedFromDouble(c.value), c.bytes) << c.value;
}

// The round trip must be exact: a double's 53 significant bits fit in the 64 of the extended real,
// so the bits cut on the way back are zero. The list includes both ends of the normal range, where
// a wrong exponent bias would show.
TEST(ExtendedFromDouble, EveryKindOfDoubleThereAndBack) {
    const double values[] = {1.0,
                             -1.0,
                             0.1,
                             123456789.125,
                             604799999.999,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             -std::numeric_limits<double>::epsilon(),
                             -kInf};
    for (const double value : values) {
        const auto bytes = extendedFromDouble(value);
        EXPECT_EQ(doubleFromExtended(bytes.data()), value) << value;
    }
    // A NaN stays one; a subnormal double is a normal extended real, below the double's range.
    EXPECT_TRUE(std::isnan(doubleFromExtended(extendedFromDouble(kNan).data())));
    // The smallest subnormal is 2^-1074, stored in a double without a leading 1. It has to be
    // shifted up until that 1 is the top bit, giving 0x80 and the exponent 16383 - 1074 = 15309.
    // The way back is not tried, as this lies below a double's normal range.
    const auto subnormal = extendedFromDouble(std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(subnormal[7], 0x80);
    EXPECT_EQ(subnormal[8] | (subnormal[9] << 8), 16383 - 1074);
}

// Nearly every field gets a value of its own, so two fields swapped by the builder or the reader
// would show.
TEST(NavigationSolutionFrame, WholeReportReadBack) {
    Msg88 sent;
    sent.latitude = 0.97;
    sent.longitude = -0.3;
    sent.height = 1234.5;
    // 3.25 is exact in binary, as are the velocities and the frequency deviation, so a narrower
    // field type loses nothing and exact comparison holds.
    sent.rms_error = 3.25f;
    // The time travels as an extended real, so this field also takes both conversions through a
    // real frame.
    sent.time_of_week = 345600123.0;
    sent.week = 0x1010;  // both bytes are DLE
    sent.latitude_velocity = 0.25;
    sent.longitude_velocity = -0.5;
    sent.height_velocity = 1.5;
    sent.frequency_deviation = 7.0f;
    sent.status = 0x01;
    BinrFrameReader reader;
    int last = 0;
    for (const std::uint8_t b : binr::navigationSolutionFrame(sent)) last = reader.PushByte(b);
    // Without a completed report the fields below would mean nothing, so the test ends here on a
    // wrong id.
    ASSERT_EQ(last, binr::kNavigationSolutionId);
    EXPECT_EQ(reader.bodyLength(), binr::kNavigationSolutionBodyLength);
    // A reference into the reader, not a copy, so no more bytes should be pushed while it is being
    // compared.
    const Msg88& got = reader.msg88;
    EXPECT_EQ(got.latitude, sent.latitude);
    EXPECT_EQ(got.longitude, sent.longitude);
    EXPECT_EQ(got.height, sent.height);
    EXPECT_EQ(got.rms_error, sent.rms_error);
    EXPECT_EQ(got.time_of_week, sent.time_of_week);
    EXPECT_EQ(got.week, sent.week);
    EXPECT_EQ(got.latitude_velocity, sent.latitude_velocity);
    EXPECT_EQ(got.longitude_velocity, sent.longitude_velocity);
    EXPECT_EQ(got.height_velocity, sent.height_velocity);
    EXPECT_EQ(got.frequency_deviation, sent.frequency_deviation);
    EXPECT_EQ(got.status, sent.status);
}

}  // namespace

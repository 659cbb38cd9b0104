// A fix's error against the reference on WGS 84, checked against the ellipsoid's own radii of
// curvature and against offsets placed and measured back anywhere on the Earth; and the reference
// itself: the 0x6A position decoded from bytes written out by hand, the one the Assisted page
// sends, and the surveyed position's text.
#include "assist/Degrees.h"
#include "assist/AssistCodec.h"
#include "assist/FixError.h"
#include "assist/TtffReference.h"
#include "support/RecordingAssistedPage.h"
#include "support/RecordingLog.h"
#include "support/RecordingPortView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The WGS 84 semi-major axis in metres, the flattening, and the first eccentricity squared derived
// from it as f(2 - f), about 0.00669. The expected values below are worked out from these alone,
// not from a result of the code they check.
constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
constexpr double kE2 = kF * (2.0 - kF);

// Moves the fix by a tiny angle along one axis at a time and compares metres with radius times
// angle. At the equator the step is 0.6335 m north but 0.6378 m east; the 4 mm between them is far
// above the tolerance, so a spherical Earth or swapped radii would fail.
TEST(FixErrorTest, SmallStepsAgreeWithTheEllipsoidsRadiiOfCurvature) {
    for (const double latitude : {0.0, 0.5, 0.9728, -1.2}) {
        SCOPED_TRACE(latitude);
        const double w = std::sqrt(1.0 - kE2 * std::sin(latitude) * std::sin(latitude));
        const double meridian = kA * (1.0 - kE2) / (w * w * w);  // north-south radius
        const double primeVertical = kA / w;                     // east-west radius
        const GeodeticPosition reference{latitude, 0.3, 0.0};
        const double step = 1e-7;  // radians: about 0.6 m
        const FixError north = fixError(reference, {latitude + step, 0.3, 0.0});
        EXPECT_NEAR(north.north, meridian * step, 1e-6);
        EXPECT_NEAR(north.east, 0.0, 1e-9);
        const FixError east = fixError(reference, {latitude, 0.3 + step, 0.0});
        // A circle of latitude has the radius primeVertical * cos(latitude), so the same step in
        // longitude covers less ground away from the equator.
        EXPECT_NEAR(east.east, primeVertical * std::cos(latitude) * step, 1e-6);
        EXPECT_NEAR(east.horizontal(), std::abs(east.east), 1e-9);
    }
}

// The error is measured along straight axes at the reference, not along the curved surface. For
// 1e-5 rad that is 63.78 m east and about 0.32 mm down, a dip well above the 1e-7 m tolerance.
TEST(FixErrorTest, ChordsAndHeightsOnTheEquator) {
    const GeodeticPosition origin{0.0, 0.0, 0.0};
    // 1e-5 rad along the equator: a chord a sin(1e-5) east, dipping a (1 - cos 1e-5) below the horizon.
    const FixError e = fixError(origin, {0.0, 1e-5, 0.0});
    EXPECT_NEAR(e.east, kA * std::sin(1e-5), 1e-7);
    EXPECT_NEAR(e.up, kA * (std::cos(1e-5) - 1.0), 1e-7);
    EXPECT_NEAR(e.north, 0.0, 1e-9);
    const FixError above = fixError(origin, {0.0, 0.0, 25.0});
    EXPECT_NEAR(above.up, 25.0, 1e-9);
    EXPECT_NEAR(above.horizontal(), 0.0, 1e-9);
}

struct Place {
    const char* name;
    GeodeticPosition reference;
};

// Checks that fixError undoes offsetPosition, whose arguments are metres east, north and up;
// -987.6 is therefore southward. At the date line the offset carries the longitude past 180
// degrees, which must not show up as an error around the whole Earth. The reference near the pole
// is only about 1.1 km from it, so the same offset turns the longitude by some 30 degrees.
TEST(FixErrorTest, OffsetsPlacedAreMeasuredBackEverywhere) {
    const Place places[] = {
        {"Moscow", {55.7512 * kRadiansPerDegree, 37.6184 * kRadiansPerDegree, 150.0}},
        {"south-west, below the ellipsoid", {-33.9 * kRadiansPerDegree, -70.6 * kRadiansPerDegree, -30.0}},
        {"the date line", {10.0 * kRadiansPerDegree, 179.9999 * kRadiansPerDegree, 0.0}},
        {"near the pole", {89.99 * kRadiansPerDegree, 10.0 * kRadiansPerDegree, 2500.0}},
        {"high up", {45.0 * kRadiansPerDegree, 5.0 * kRadiansPerDegree, 20000.0}},
    };
    for (const auto& p : places) {
        const GeodeticPosition placed = offsetPosition(p.reference, 1234.5, -987.6, 12.3);
        const FixError back = fixError(p.reference, placed);
        EXPECT_NEAR(back.east, 1234.5, 1e-6) << p.name;
        EXPECT_NEAR(back.north, -987.6, 1e-6) << p.name;
        EXPECT_NEAR(back.up, 12.3, 1e-6) << p.name;
        EXPECT_NEAR(back.horizontal(), std::hypot(1234.5, 987.6), 1e-6) << p.name;
    }
}

// Both angles are exact binary fractions, 106496 x 90 / 2^23 being 1.142578125. FF C0 00 in
// descending order must be sign-extended from 24 bits to give -16384. The height is read as signed
// here, although serverPositionTexts shows the same two bytes as 65508.
TEST(TtffReferenceTest, PositionOf6AFromBytesByHand) {
    // Latitude 0x01A000 = 106496 of 2^23 x 90 rad, longitude -16384 of 2^23 x 360 rad, height -28.
    const std::uint8_t body[8] = {0x00, 0xA0, 0x01, 0x00, 0xC0, 0xFF, 0xE4, 0xFF};
    const GeodeticPosition p = referencePositionOf6A(body);
    EXPECT_DOUBLE_EQ(p.latitude, 1.142578125);
    EXPECT_DOUBLE_EQ(p.longitude, -0.703125);
    EXPECT_EQ(p.height, -28.0);
}

// Follows the choice between the caster's position and the operator's through one store and page,
// so the steps build on each other. The heights differ, 150 for the caster and 520 for the
// operator, and so tell which position was taken.
TEST(TtffReferenceTest, TheAssistedPagesPositionAsTheTransferSendsIt) {
    RecordingLog log;
    RecordingAssistedPage page;
    AssistStore store;
    page.serverPosition = true;
    EXPECT_FALSE(sentReferencePosition(store, page)) << "no 0x6A from the caster yet";

    const EncodedPosition caster = encodePosition("05545106N", "03737104E", "150");
    ASSERT_TRUE(caster.ok);
    // Fills the slot by hand, bytes and state, in place of a 0x6A frame read from the caster.
    std::copy(caster.bytes.begin(), caster.bytes.end(), store.slot_6A.bytes.begin());
    store.slot_6A.state = SlotStored;
    const auto fromCaster = sentReferencePosition(store, page);
    ASSERT_TRUE(fromCaster);
    // 55 deg 45.106 min and 37 deg 37.104 min, to the fixed point's step of 90 / 2^23 rad.
    EXPECT_NEAR(fromCaster->latitude, (55.0 + 45.106 / 60.0) * kRadiansPerDegree, 90.0 / 8388608.0);
    EXPECT_NEAR(fromCaster->longitude, (37.0 + 37.104 / 60.0) * kRadiansPerDegree, 360.0 / 8388608.0);
    EXPECT_EQ(fromCaster->height, 150.0);

    page.serverPosition = false;
    page.latitude = "03352000S";
    page.longitude = "07036000W";
    page.height = "520";
    const auto own = sentReferencePosition(store, page);
    ASSERT_TRUE(own);
    // A whole step is allowed because encoding drops the fraction. One latitude step is about
    // 1.07e-5 rad, some 68 m on the ground, so the reference can lie that far from the position
    // typed in.
    EXPECT_NEAR(own->latitude, -(33.0 + 52.0 / 60.0) * kRadiansPerDegree, 90.0 / 8388608.0);
    EXPECT_NEAR(own->longitude, -(70.0 + 36.0 / 60.0) * kRadiansPerDegree, 360.0 / 8388608.0);
    EXPECT_EQ(own->height, 520.0);

    // Fields without hemisphere letters send the caster's position; a height that is no number, nothing.
    page.latitude = "03352000";
    // The page still holds height 520 and a longitude with its letter, so 150 shows that one
    // missing letter replaces the whole position, height included.
    EXPECT_EQ(sentReferencePosition(store, page)->height, 150.0);
    page.latitude = "03352000S";
    page.height = "5x";
    EXPECT_FALSE(sentReferencePosition(store, page));
}

// A text and whether it must be accepted, with the angles in degrees although the reader returns
// radians. The numbers of a refused text are placeholders and are not compared.
struct SurveyedCase {
    const char* text;
    bool valid;
    double latitudeDeg;
    double longitudeDeg;
    double height;
};

// The text is latitude, longitude and height, split at commas, so a decimal comma as in 55,7 makes
// a fourth part and is refused. Longitude 359.5 is accepted and kept as it is, not folded to -0.5,
// while -180.5 is out of range.
TEST(TtffReferenceTest, SurveyedPositionText) {
    const SurveyedCase cases[] = {
        {"55.7512,37.6184,150", true, 55.7512, 37.6184, 150.0},
        {"-33.9,-70.6,-30.5", true, -33.9, -70.6, -30.5},
        {"0,359.5,0", true, 0.0, 359.5, 0.0},
        {"90.1,0,0", false, 0, 0, 0},
        {"0,-180.5,0", false, 0, 0, 0},
        {"55.7,37.6", false, 0, 0, 0},
        {"55.7,37.6,1,2", false, 0, 0, 0},
        {"55,7,37.6,150", false, 0, 0, 0},
        {"a,b,c", false, 0, 0, 0},
        {"55.7,37.6,1e9", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto p = readSurveyedPosition(c.text);
        // A mismatch here ends the whole test, leaving later rows unchecked; it also keeps the
        // lines below from reading a position that is not there.
        ASSERT_EQ(p.has_value(), c.valid) << c.text;
        if (!p) continue;
        EXPECT_DOUBLE_EQ(p->latitude, c.latitudeDeg * kRadiansPerDegree) << c.text;
        EXPECT_DOUBLE_EQ(p->longitude, c.longitudeDeg * kRadiansPerDegree) << c.text;
        EXPECT_EQ(p->height, c.height) << c.text;
    }
}

}  // namespace

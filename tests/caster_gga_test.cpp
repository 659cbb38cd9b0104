// The GGA sentence the bench sends to a network RTK caster, read back by gpsd's NMEA reader;
// the position texts it is built from; and the link sending it to a caster that serves nothing
// before it has the rover's position.
#include "app/NtripOptionsFields.h"
#include "caster/GgaSentence.h"
#include "caster/GpsdecodeGga.h"
#include "caster/LinkBench.h"
#include "caster/NtripOptions.h"
#include "caster/PositionText.h"
#include "support/ScriptedCaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Declares var in the scope of the test, so it can't be wrapped in a block of its own. GTEST_SKIP
// returns from the function it stands in, which is why this belongs in the test body and after the
// checks that need no gpsdecode. Behind it var is known to hold a value and may be dereferenced.
#define REQUIRE_GPSDECODE(var, text)     \
    const auto var = gpsdecodeGga(text); \
    if (!var) GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed"

}  // namespace

// Joins the sentences of all rows into one text and has gpsdecode read them in a single run, so a
// report is matched to its row by position alone.
TEST(GgaSentence, GpsdReadsTimePositionHeightAndFixQuality) {
    struct Case {
        GgaPosition position;
        std::chrono::system_clock::time_point utc;
        GpsdecodeGga expected;
    };
    // The expected texts are rounded to two decimals: 780 ms after 12:34:56 reads 123456.78, and
    // latitude 55.7522 reads 55.75. South and west come back as negative numbers, and 0.004
    // degrees shrinks to 0.00.
    const Case cases[] = {
        {{55.7522, 37.6156, 150.5},
         ManualClock::at(2026, 12, 15, 12, 34, 56, 780),
         {"123456.78", "55.75", "37.62", "150.50", "1"}},
        {{-33.8688, -151.2093, -20.5},
         ManualClock::at(2026, 1, 1, 0, 0, 0, 0),
         {"000000.00", "-33.87", "-151.21", "-20.50", "1"}},
        {{0.004, -0.25, 0}, ManualClock::at(2026, 6, 30, 23, 59, 59, 990), {"235959.99", "0.00", "-0.25", "0.00", "1"}},
    };
    std::string all;
    for (const Case& c : cases) {
        const std::string sentence = buildGgaSentence(c.position, c.utc);
        EXPECT_TRUE(sentence.starts_with("$GPGGA,")) << sentence;
        EXPECT_TRUE(sentence.ends_with("\r\n")) << sentence;
        all += sentence;
    }
    REQUIRE_GPSDECODE(read, all);
    // Has to be an ASSERT: the loop below uses the index of a report to look up its row, and a
    // surplus report would run past the end of cases.
    ASSERT_EQ(read->size(), std::size(cases)) << all;
    for (std::size_t i = 0; i < read->size(); ++i) {
        const GpsdecodeGga& got = (*read)[i];
        const GpsdecodeGga& want = cases[i].expected;
        EXPECT_EQ(got.hhmmss, want.hhmmss) << i;
        EXPECT_EQ(got.lat, want.lat) << i;
        EXPECT_EQ(got.lon, want.lon) << i;
        EXPECT_EQ(got.altMsl, want.altMsl) << i;
        EXPECT_EQ(got.status, want.status) << i;
    }
}

// Checks the raw fields, since gpsdecode's two decimals would hide a small error in the minutes.
// Latitude has two digits of degrees and longitude three: 48.1173 degrees is 48 and 0.1173 * 60 =
// 7.038 minutes, written 4807.03800, and 11 degrees 31 minutes is 01131.00000.
TEST(GgaSentence, CoordinatesInDegreesAndMinutesRoundWithoutA60thMinute) {
    // 48°07.038' N, 11°31' E, and a latitude that rounds up into the next whole degree.
    const std::string munich =
        buildGgaSentence({48.1173, 11.0 + 31.0 / 60.0, 545.4}, ManualClock::at(2026, 3, 1, 1, 2, 3));
    EXPECT_NE(munich.find(",010203.00,4807.03800,N,01131.00000,E,1,"), std::string::npos) << munich;
    EXPECT_NE(munich.find(",545.400,M,"), std::string::npos) << munich;
    // 0.9999999999 * 60 is 59.999999994 minutes, which five decimals turn into 60.00000. The carry
    // must go into the degrees, giving 6000.00000; rounding the minutes by themselves would give
    // 5960.00000, which is no valid coordinate.
    const std::string edge = buildGgaSentence({59.9999999999, -179.9999999999, 0}, ManualClock::at(2026, 3, 1));
    EXPECT_NE(edge.find(",6000.00000,N,18000.00000,W,"), std::string::npos) << edge;
}

TEST(GgaSentence, GpsdRejectsASentenceWithAWrongChecksum) {
    // Guards the check above: gpsd must not take a sentence whose checksum is off.
    std::string sentence = buildGgaSentence({55.0, 37.0, 100.0}, ManualClock::at(2026, 3, 1));
    const std::size_t star = sentence.find('*');
    // Two hexadecimal digits of checksum follow the star, and this changes the second. Writing 1
    // over a 0 and 0 over anything else makes sure that the digit really differs.
    sentence[star + 2] = sentence[star + 2] == '0' ? '1' : '0';
    REQUIRE_GPSDECODE(read, sentence);
    // An empty list is not the same as no value: gpsdecode did run, and took nothing from the
    // sentence.
    EXPECT_TRUE(read->empty());
}

// The mask text has three positions for degrees, two for minutes, three for thousandths of a
// minute, and then the letter. 05545123N is therefore 55 degrees and 45.123 minutes.
TEST(PositionText, MaskedCoordinatesAndDecimals) {
    struct Case {
        std::string positions;
        Axis axis;
        std::optional<double> degrees;
    };
    // The Cyrillic С stands for north, though it looks like the Latin S for south, and з stands
    // for west. Blanks keep their positions, so in "  5 0000s" the 5 is the units digit of the
    // degrees. The bound itself, 180, is accepted.
    const Case cases[] = {
        {"05545123N", Axis::Latitude, 55 + 45.123 / 60},
        {"05545123С", Axis::Latitude, 55 + 45.123 / 60},  // Cyrillic letter
        {"03737000W", Axis::Longitude, -(37 + 37.0 / 60)},
        {"037370  з", Axis::Longitude, -(37 + 37.0 / 60)},  // blanks are positions left empty
        {"18000000E", Axis::Longitude, 180.0},
        {"  5 0000s", Axis::Latitude, -5.0},
        {"05545123E", Axis::Latitude, std::nullopt},  // letter of the other axis
        {"09100000N", Axis::Latitude, std::nullopt},  // beyond the pole
        {"05560000N", Axis::Latitude, std::nullopt},  // 60 minutes
        {"        N", Axis::Latitude, std::nullopt},  // nothing entered
        {"055451", Axis::Latitude, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = readMaskedCoordinate(c.positions, c.axis);
        // Stops at the first row where only one side has a value, because both are dereferenced
        // below.
        ASSERT_EQ(got.has_value(), c.degrees.has_value()) << c.positions;
        if (got) {
            EXPECT_NEAR(*got, *c.degrees, 1e-9) << c.positions;
        }
    }
    // Either a comma or a point separates the decimals, and blanks around the number are ignored.
    EXPECT_EQ(readDecimal(" 55,75 "), 55.75);
    EXPECT_EQ(readDecimal("-37.5"), -37.5);
    EXPECT_EQ(readDecimal("+1"), 1.0);
    // The C library's number parsing would take nan, inf, exponents and 0x10. Here they must be
    // refused, so that neither a value that is not finite nor an unexpectedly large one gets in as
    // a typed number.
    for (const char* text : {"12a", "", "nan", "NaN", "-nan", "inf", "-Infinity", "1e3", "1E-2", "0x10"})
        EXPECT_FALSE(readDecimal(text).has_value()) << text;
}

// Each row spoils one field of an otherwise valid set of inputs, so the problem returned can come
// from that field alone. An empty problem means the input is accepted.
TEST(NtripOptions, GgaInputIsCheckedAndNamed) {
    struct Case {
        const char* control;
        std::string value;
        std::string problem;
    };
    // The bounds themselves are accepted: -90 passes and -90,0001 does not. An empty height is
    // accepted too, unlike a height that can't be read as a number.
    const Case cases[] = {
        {"GGAPeriodEdit", "0", "GGA period \"0\" is not a number of seconds from 1 to 3600"},
        {"GGAPeriodEdit", "3601", "GGA period \"3601\" is not a number of seconds from 1 to 3600"},
        {"GGAPeriodEdit", "5s", "GGA period \"5s\" is not a number of seconds from 1 to 3600"},
        {"GGALatitudeEdit", "91", "GGA latitude is not a number of degrees from -90 to 90"},
        {"GGALongitudeEdit", "east", "GGA longitude is not a number of degrees from -180 to 180"},
        {"GGAHeightEdit", "high", "GGA height is not a number of metres from -1000 to 100000"},
        {"GGALatitudeEdit", "nan", "GGA latitude is not a number of degrees from -90 to 90"},
        {"GGALatitudeEdit", "-inf", "GGA latitude is not a number of degrees from -90 to 90"},
        {"GGALatitudeEdit", "1e1", "GGA latitude is not a number of degrees from -90 to 90"},
        {"GGALatitudeEdit", "-90,0001", "GGA latitude is not a number of degrees from -90 to 90"},
        {"GGALatitudeEdit", "-90", ""},
        {"GGALongitudeEdit", "infinity", "GGA longitude is not a number of degrees from -180 to 180"},
        {"GGALongitudeEdit", "180,5", "GGA longitude is not a number of degrees from -180 to 180"},
        {"GGALongitudeEdit", "-180", ""},
        {"GGAHeightEdit", "1e300", "GGA height is not a number of metres from -1000 to 100000"},
        {"GGAHeightEdit", "NAN", "GGA height is not a number of metres from -1000 to 100000"},
        {"GGAHeightEdit", "100000,001", "GGA height is not a number of metres from -1000 to 100000"},
        {"GGAHeightEdit", "-1000,5", "GGA height is not a number of metres from -1000 to 100000"},
        {"GGAHeightEdit", "100000", ""},
        {"GGAHeightEdit", "-1000", ""},
        {"GGAReferenceCheckBox", "", "the reference position for GGA is not entered"},
        {"GGAHeightEdit", "", ""},
    };
    for (const Case& c : cases) {
        // Controls are made anew for each row; otherwise the bad value of one row would still be
        // there in the next.
        RecordingControls controls;
        controls.setChecked("GGACheckBox", true);
        controls.setText("GGAPeriodEdit", "10");
        controls.setText("GGALatitudeEdit", "55,75");
        controls.setText("GGALongitudeEdit", "37.62");
        controls.setText("GGAHeightEdit", "150");
        // Ticking this box makes the reference fields the source of the position. They are left
        // unfilled here, which is what the row's problem reports although the GGA fields hold good
        // values.
        if (std::string(c.control) == "GGAReferenceCheckBox")
            controls.setChecked(c.control, true);
        else
            controls.setText(c.control, c.value);
        NtripOptions options;
        EXPECT_EQ(readNtripOptions(ntripOptionsText(controls), options), c.problem) << c.control << " " << c.value;
    }

    RecordingControls reference;
    reference.setChecked("GGACheckBox", true);
    reference.setChecked("GGAReferenceCheckBox", true);
    // The GGA coordinate fields stay unset, so the values checked below can come from the masks
    // alone: 05545000N is 55 degrees 45 minutes, or 55.75, and 03730000E is 37.5.
    reference.setText("GGAPeriodEdit", "7");
    reference.setText("LatitudeMaskEdit", "05545000N");
    reference.setText("LongitudeMaskEdit", "03730000E");
    reference.setText("HeightEdit", "200,5");
    NtripOptions options;
    ASSERT_EQ(readNtripOptions(ntripOptionsText(reference), options), "");
    ASSERT_TRUE(options.gga.has_value());
    EXPECT_NEAR(options.gga->position.latitude, 55.75, 1e-9);
    EXPECT_NEAR(options.gga->position.longitude, 37.5, 1e-9);
    EXPECT_DOUBLE_EQ(options.gga->position.height, 200.5);
    EXPECT_EQ(options.gga->period, std::chrono::seconds(7));

    // The reference position's height has the same bounds.
    reference.setText("HeightEdit", "200000");
    EXPECT_EQ(readNtripOptions(ntripOptionsText(reference), options),
              "the reference height for GGA is not a number of metres from -1000 to 100000");
    // Text that is no plain decimal counts as not entered, while the readable 200000 above is
    // reported as out of range.
    reference.setText("HeightEdit", "1e3");
    EXPECT_EQ(readNtripOptions(ntripOptionsText(reference), options), "the reference position for GGA is not entered");

    // With GGA switched off the unreadable height no longer matters. The same options object held
    // a position after the first reading, so this also shows that a reading without GGA leaves
    // none behind.
    reference.setChecked("GGACheckBox", false);
    ASSERT_EQ(readNtripOptions(ntripOptionsText(reference), options), "");
    EXPECT_FALSE(options.gga.has_value());
}

// What cannot be a rover's position gives no sentence at all; the extreme positions that can
// give one within NMEA's 82 characters.
TEST(GgaSentence, OnlyReportablePositionsMakeASentence) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // The first five rows each hold one value that is not finite. The others are finite but
    // outside the bounds, some by as little as 0.0001 degrees or 0.01 m.
    const GgaPosition refused[] = {
        {nan, 37, 100},  {55, nan, 100},   {55, 37, nan},    {inf, 37, 100},     {55, -inf, 100},
        {55, 37, 1e300}, {90.0001, 37, 0}, {55, -180.01, 0}, {55, 37, -1000.01}, {55, 37, 100000.01},
    };
    for (const GgaPosition& position : refused)
        EXPECT_EQ(buildGgaSentence(position, ManualClock::at(2026, 3, 1)), "")
            << position.latitude << " " << position.longitude << " " << position.height;
    // Positions on the bounds still make a sentence, and these have nearly the longest fields
    // possible. The 82 characters count everything from the dollar sign to the closing CR LF.
    const GgaPosition extremes[] = {{-90, -180, -1000}, {90, 180, 100000}, {-89.99999, -179.99999, 99999.999}};
    for (const GgaPosition& position : extremes) {
        const std::string sentence = buildGgaSentence(position, ManualClock::at(2026, 3, 1, 23, 59, 59, 990));
        EXPECT_TRUE(sentence.starts_with("$GPGGA,")) << sentence;
        EXPECT_LE(sentence.size(), 82u) << sentence;
    }
}

// Input that cannot be reported ends the connect before anything is sent to the caster.
TEST(GgaReports, UnusableInputIsNeverSent) {
    ScriptedCaster caster;
    LinkBench bench;
    bench.aimAt(caster.port());
    bench.controls.setChecked("GGACheckBox", true);
    bench.controls.setChecked("GGAReferenceCheckBox", false);
    bench.controls.setText("GGAPeriodEdit", "1");
    // Latitude and height are both unusable here. The first connect names the latitude, and the
    // height is named once the latitude has been put right.
    bench.controls.setText("GGALatitudeEdit", "nan");
    bench.controls.setText("GGALongitudeEdit", "37");
    bench.controls.setText("GGAHeightEdit", "1e300");
    bench.connect();
    EXPECT_TRUE(bench.logHas("Can't connect to server: GGA latitude is not a number of degrees from -90 to 90"));
    bench.controls.setText("GGALatitudeEdit", "55");
    bench.connect();
    EXPECT_TRUE(bench.logHas("Can't connect to server: GGA height is not a number of metres from -1000 to 100000"));
    // Gives a connection that was started by mistake the time to reach the caster before the count
    // is checked.
    bench.pumpFor(200);
    EXPECT_EQ(caster.connectionCount(), 0);
}

// The bench's clock is set by hand, so the test decides when a report is due. The waits in real
// time only let bytes travel over the loopback connection.
TEST(GgaReports, CasterServesOnlyAfterTheRoversPositionAndGetsItEveryPeriod) {
    ScriptedCaster caster;
    LinkBench bench;
    bench.aimAt(caster.port());
    bench.clock.set(ManualClock::at(2026, 12, 15, 9, 30, 0));
    bench.controls.setChecked("GGACheckBox", true);
    bench.controls.setText("GGAPeriodEdit", "5");
    bench.controls.setText("GGALatitudeEdit", "-33.8688");
    bench.controls.setText("GGALongitudeEdit", "151.2093");
    bench.controls.setText("GGAHeightEdit", "58");
    bench.connect();
    const std::string request = LinkBench::expectedRequest(caster.port());
    // Waits for the length of the whole request, as its bytes may arrive in several parts; the
    // comparison below then covers the complete text.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caster.connectionCount() == 1 && caster.received(0).size() >= qsizetype(request.size()); },
        10000));
    EXPECT_EQ(caster.received(0).toStdString(), request);  // nothing before the caster's answer

    caster.send("ICY 200 OK\r\n");
    // The caster answers the request and waits for the rover's position before it serves.
    ASSERT_TRUE(bench.pumpUntil([&] { return caster.received(0).contains("$GPGGA"); }));
    caster.send("corrections");
    ASSERT_TRUE(bench.pumpUntil([&] { return bench.received() == "ICY 200 OK\r\ncorrections"; })) << bench.received();

    // 4 s later nothing new is due; at 5 s the next report follows with the new time.
    bench.clock.set(ManualClock::at(2026, 12, 15, 9, 30, 4));
    // A report sent too early would carry 093004.00 and so fail the check of the second time
    // below.
    bench.pumpFor(100);
    bench.clock.set(ManualClock::at(2026, 12, 15, 9, 30, 5));
    ASSERT_TRUE(bench.pumpUntil([&] { return caster.received(0).count("$GPGGA") == 2; }));
    // Goes on pumping after the second report, so that a repeated one would arrive in time to be
    // counted.
    bench.pumpFor(100);
    // The request was compared in full above, so cutting off its length leaves just what was sent
    // after the answer.
    const std::string sent = caster.received(0).toStdString().substr(request.size());
    REQUIRE_GPSDECODE(read, sent);
    ASSERT_EQ(read->size(), 2u) << sent;
    EXPECT_EQ((*read)[0].hhmmss, "093000.00");
    EXPECT_EQ((*read)[1].hhmmss, "093005.00");
    for (const GpsdecodeGga& gga : *read) {
        EXPECT_EQ(gga.lat, "-33.87");
        EXPECT_EQ(gga.lon, "151.21");
        EXPECT_EQ(gga.altMsl, "58.00");
        EXPECT_EQ(gga.status, "1");
    }
    // The log shows the first sentence without its line break, hence the cut at the first CR LF.
    EXPECT_TRUE(bench.logHas("GGA sent every 5 s: " + sent.substr(0, sent.find("\r\n"))));
}

// The period is 60 s and the clock is not moved, so the second connection can't get its sentence
// because a period ran out. It gets one because its own answer arrived, which starts the reports
// afresh.
TEST(GgaReports, ReconnectedStreamGetsThePositionAgainAfterTheAnswer) {
    ScriptedCaster caster;
    LinkBench bench;
    bench.aimAt(caster.port());
    bench.controls.setChecked("GGACheckBox", true);
    bench.controls.setText("GGAPeriodEdit", "60");
    bench.controls.setText("GGALatitudeEdit", "10");
    bench.controls.setText("GGALongitudeEdit", "20");
    bench.connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() == 1; }, 10000));
    caster.send("ICY 200 OK\r\n");
    ASSERT_TRUE(bench.pumpUntil([&] { return caster.received(0).contains("$GPGGA"); }));
    bench.reconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() == 2; }, 10000));
    bench.pumpFor(100);
    EXPECT_FALSE(caster.received(1).contains("$GPGGA"));  // not before the answer
    caster.send("ICY 200 OK\r\n");
    EXPECT_TRUE(bench.pumpUntil([&] { return caster.received(1).contains("$GPGGA"); }));
}

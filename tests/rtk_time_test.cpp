// GnssTime functions, the leap-second table and the alignment of epoch times.
#include "rtk/EpochAlign.h"
#include "rtk/GnssTime.h"
#include "support/ManualClock.h"
#include "rtk/RtkDecoder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// 1980-01-06 00:00:00 lies 3657 days after 1970-01-01, and 3657 * 86400 = 315964800.
constexpr std::int32_t kGpsEpochSeconds = 315964800;

// Seconds since 1970 by the standard library's calendar, independent of the code under test.
std::int64_t unixSeconds(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    using namespace std::chrono;
    return duration_cast<seconds>(ManualClock::at(y, m, d, hh, mm, ss).time_since_epoch()).count();
}

// Only turns a calendar reading into a count of seconds; whether it means UTC or GPS time is up to
// the caller. The 32-bit count limits it to dates before 2038-01-19 03:14:08.
GnssTime at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return GnssTime{static_cast<std::int32_t>(unixSeconds(y, m, d, hh, mm, ss)), 0.0};
}

// Whole seconds must match exactly and the fraction to a nanosecond, so the split between them is
// checked as well: 98 s plus 1.85 would not pass for 99 s plus 0.85.
void expectTime(GnssTime actual, std::int64_t seconds, double fraction = 0.0) {
    EXPECT_EQ(actual.time, seconds);
    EXPECT_NEAR(actual.sec, fraction, 1e-9);
}

TEST(RtkTimeFromCalendar, OutOfRangeYearsAndMonthsGiveZeroTime) {
    // The zero returned for rejected input equals the valid result for 1970-01-01 in the next
    // test, so callers cannot tell the two apart by value.
    expectTime(timeFromCalendar(2100, 1, 1, 0, 0, 0), 0);
    expectTime(timeFromCalendar(2020, 13, 1, 0, 0, 0), 0);
    expectTime(timeFromCalendar(2020, 0, 1, 0, 0, 0), 0);
    expectTime(timeFromCalendar(1969, 12, 31, 23, 59, 59), 0);
}

TEST(RtkTimeFromCalendar, GpsEpochAndFirstAndLastYears) {
    expectTime(timeFromCalendar(1980, 1, 6, 0, 0, 0), kGpsEpochSeconds);
    expectTime(timeFromCalendar(1970, 1, 1, 0, 0, 0), 0);
    // The largest value a signed 32-bit count of seconds can hold.
    expectTime(timeFromCalendar(2038, 1, 19, 3, 14, 7), 2147483647);
}

TEST(RtkTimeFromCalendar, AgreesWithTheStandardCalendar) {
    // Leap and common years are mixed, with 2000 as the century year that is a leap year. Days 1,
    // 15 and 28 exist in every month; 29 February and the day after it are checked separately
    // below.
    const int years[] = {1970, 1972, 1999, 2000, 2016, 2020, 2021, 2024, 2037};
    for (const int y : years)
        for (unsigned m = 1; m <= 12; ++m)
            for (const unsigned d : {1u, 15u, 28u}) {
                SCOPED_TRACE(testing::Message() << y << "-" << m << "-" << d);
                expectTime(timeFromCalendar(y, m, d, 13, 45, 30), unixSeconds(y, m, d, 13, 45, 30));
            }
    expectTime(timeFromCalendar(2020, 2, 29, 0, 0, 0), unixSeconds(2020, 2, 29));
    expectTime(timeFromCalendar(2020, 3, 1, 0, 0, 0), unixSeconds(2020, 3, 1));
}

TEST(RtkTimeFromCalendar, TruncatesTheFieldsAndKeepsTheFractionOfTheSecond) {
    // Every field is cut, not rounded: 2.9 is February and 4.99 is four o'clock. Only the seconds
    // keep their fraction, the 0.25 of 6.25.
    expectTime(timeFromCalendar(2020.9, 2.9, 3.7, 4.99, 5.5, 6.25), unixSeconds(2020, 2, 3, 4, 5, 6), 0.25);
    expectTime(timeFromCalendar(2020, 1, 1, 0, 0, 59.999), unixSeconds(2020, 1, 1, 0, 0, 59), 0.999);
}

TEST(RtkTimeFromGps, WeekAndSecondsAndOutOfRangeSeconds) {
    // Seconds of 2e9 in either direction count as 0 and leave the start of the week, while the 1e9
    // in the last case is still accepted.
    expectTime(timeFromGps(0, 2e9), kGpsEpochSeconds);
    expectTime(timeFromGps(0, -2e9), kGpsEpochSeconds);
    expectTime(timeFromGps(0, 0), kGpsEpochSeconds);
    // Week 2086 begins on Sunday 2019-12-29; 259200 s are three days, which leads to 1 January.
    expectTime(timeFromGps(2086, 259200.5), unixSeconds(2020, 1, 1), 0.5);
    // Truncation toward zero leaves a negative fraction.
    expectTime(timeFromGps(1, -0.5), kGpsEpochSeconds + 604800, -0.5);
    expectTime(timeFromGps(10, 1e9), kGpsEpochSeconds + 10 * 604800 + 1000000000LL);
}

TEST(RtkTimeToGps, WeekAndSecondsOfWeek) {
    // Starts at a value no case expects, so a week that was never written would show.
    int week = -1;
    EXPECT_DOUBLE_EQ(timeToGps(at(2020, 1, 1), &week), 259200.0);
    EXPECT_EQ(week, 2086);
    EXPECT_DOUBLE_EQ(timeToGps(GnssTime{kGpsEpochSeconds, 0.75}, &week), 0.75);
    EXPECT_EQ(week, 0);
    EXPECT_DOUBLE_EQ(timeToGps(at(2019, 12, 29), &week), 0.0);
    EXPECT_EQ(week, 2086);
    // One second before the week turns, the counterpart of the exact start of week 2086 above.
    EXPECT_DOUBLE_EQ(timeToGps(at(2019, 12, 28, 23, 59, 59), &week), 604799.0);
    EXPECT_EQ(week, 2085);
    // The week is optional: with a null pointer only the seconds are returned.
    EXPECT_DOUBLE_EQ(timeToGps(at(2020, 1, 1), nullptr), 259200.0);
}

TEST(RtkTimeShiftAndSpan, CarryBetweenFractionAndWholeSeconds) {
    // 100.1 - 0.25 = 99.85, so a whole second is borrowed to keep the fraction from going
    // negative. The third case shows that even a shift of 0 normalises a negative fraction.
    expectTime(timeShift(GnssTime{100, 0.1}, -0.25), 99, 0.85);
    expectTime(timeShift(GnssTime{100, 0.5}, 2.75), 103, 0.25);
    expectTime(timeShift(GnssTime{100, -0.5}, 0), 99, 0.5);
    // The first time minus the second: 100.25 - 90.75 = 9.5.
    EXPECT_DOUBLE_EQ(timeSpan(GnssTime{100, 0.25}, GnssTime{90, 0.75}), 9.5);
    EXPECT_DOUBLE_EQ(timeSpan(GnssTime{90, 0.75}, GnssTime{100, 0.25}), -9.5);
}

TEST(RtkTimeNowUtc, ReadsTheInjectedClockToTheMillisecond) {
    ManualClock clock(ManualClock::at(2021, 6, 15, 12, 34, 56, 789));
    expectTime(timeNowUtc(clock), unixSeconds(2021, 6, 15, 12, 34, 56), 0.789);
    clock.set(ManualClock::at(2024, 2, 29, 23, 59, 59, 999));
    expectTime(timeNowUtc(clock), unixSeconds(2024, 2, 29, 23, 59, 59), 0.999);
}

TEST(RtkLeapSeconds, UtcToGps) {
    // The offset depends on the date, 16 s here and 17 s from July 2015. Pairs around a step, such
    // as the last second of 2008 with 14 and the first of 2009 with 15, pin the moment it changes.
    expectTime(utcToGps(at(2015, 6, 1)), unixSeconds(2015, 6, 1) + 16);
    expectTime(utcToGps(at(2024, 1, 1)), unixSeconds(2024, 1, 1) + 18);
    expectTime(utcToGps(at(2016, 12, 31, 23, 59, 59)), unixSeconds(2016, 12, 31, 23, 59, 59) + 17);
    expectTime(utcToGps(at(2009, 1, 1)), unixSeconds(2009, 1, 1) + 15);
    expectTime(utcToGps(at(2008, 12, 31, 23, 59, 59)), unixSeconds(2008, 12, 31, 23, 59, 59) + 14);
    expectTime(utcToGps(at(1981, 6, 30, 23, 59, 59)), unixSeconds(1981, 6, 30, 23, 59, 59));
    expectTime(utcToGps(at(1981, 7, 1)), unixSeconds(1981, 7, 1) + 1);
    expectTime(utcToGps(at(1997, 7, 1)), unixSeconds(1997, 7, 1) + 12);
    // A zero time lies before the first entry and comes back unshifted.
    expectTime(utcToGps(GnssTime{}), 0);
    expectTime(utcToGps(timeShift(at(2015, 6, 1), 0.5)), unixSeconds(2015, 6, 1) + 16, 0.5);
}

TEST(RtkLeapSeconds, GpsToUtc) {
    expectTime(gpsToUtc(at(2015, 6, 1, 0, 0, 16)), unixSeconds(2015, 6, 1));
    expectTime(gpsToUtc(at(2026, 12, 15, 0, 0, 18)), unixSeconds(2026, 12, 15));
    expectTime(gpsToUtc(at(1990, 6, 1, 0, 0, 6)), unixSeconds(1990, 6, 1));
    expectTime(gpsToUtc(at(1981, 6, 1)), unixSeconds(1981, 6, 1));  // before the first entry: unchanged
    // The step must be found by the UTC result, not by the GPS reading. 2016-12-31 23:59:59 UTC
    // plus 17 s is already 00:00:16 on 1 January in GPS time, yet the way back must take off 17
    // and not 18.
    for (const GnssTime utc : {at(1985, 7, 1), at(1999, 3, 3, 3, 3, 3), at(2006, 1, 1), at(2012, 7, 1), at(2017, 1, 1),
                               at(2016, 12, 31, 23, 59, 59)}) {
        const GnssTime back = gpsToUtc(utcToGps(utc));
        EXPECT_EQ(back.time, utc.time);
    }
}

struct AlignFixture : testing::Test {
    AlignFixture() {
        // The tests start from a reset decoder whose epoch time is not set yet.
        // AlignWeekStartsFromThePcClockInGpsTime resets once more and relies on the clock pointer
        // staying in place.
        rtkDecoderReset(decoder);
        decoder.clock = &clock;
    }
    // The decoder keeps a pointer to this clock. Declared first, it is destroyed after the
    // decoder.
    ManualClock clock{ManualClock::at(2020, 1, 1, 12, 0, 0)};
    RtkDecoder decoder;
};

TEST_F(AlignFixture, AlignWeekAcrossTheWeekBoundary) {
    // Sunday 00:10 of week w: a time of week of 604000 s belongs to the week before.
    decoder.epoch_time = timeFromGps(2086, 600);
    // 604000 lies 603400 s after 600, more than half a week (302400 s), so the week steps back.
    alignWeek(decoder, 604000);
    int week = 0;
    EXPECT_DOUBLE_EQ(timeToGps(decoder.epoch_time, &week), 604000.0);
    EXPECT_EQ(week, 2085);
    // Saturday 23:50: a time of week of 100 s belongs to the next week.
    decoder.epoch_time = timeFromGps(2086, 603000);
    // The mirror case: 100.5 lies far more than half a week before 603000, so the week steps
    // forward.
    alignWeek(decoder, 100.5);
    EXPECT_DOUBLE_EQ(timeToGps(decoder.epoch_time, &week), 100.5);
    EXPECT_EQ(week, 2087);
    // Within half a week: the same week.
    decoder.epoch_time = timeFromGps(2086, 300000);
    // A distance of 299000 s is just below the limit, and the week stays.
    alignWeek(decoder, 1000);
    EXPECT_DOUBLE_EQ(timeToGps(decoder.epoch_time, &week), 1000.0);
    EXPECT_EQ(week, 2086);
}

TEST_F(AlignFixture, AlignWeekStartsFromThePcClockInGpsTime) {
    // 2020-01-01 12:00:00 UTC is 12:00:15 GPS time, week 2086, 302415 s.
    alignWeek(decoder, 302420);
    // 302420 = 259200 + 43200 + 20, three days, twelve hours and 20 s into the week. The result is
    // in GPS time, so no leap seconds are taken off.
    expectTime(decoder.epoch_time, unixSeconds(2020, 1, 1, 12, 0, 20));
    // Far from the clock's time of week, the nearer week wins.
    rtkDecoderReset(decoder);
    // Noon UTC is second 302400 of the week, and 302399 s away from 1.0 would still be under half
    // a week. The leap seconds of GPS time push the distance over it, so week 2087 also shows that
    // the clock was converted.
    alignWeek(decoder, 1.0);
    int week = 0;
    EXPECT_DOUBLE_EQ(timeToGps(decoder.epoch_time, &week), 1.0);
    EXPECT_EQ(week, 2087);
}

TEST_F(AlignFixture, AlignHourNearestHour) {
    decoder.epoch_time = timeFromGps(2086, 259200 + 3590);  // 00:59:50 of the hour
    // From second 3590 to 10 is a jump of 3580 s, above the half hour of 1800 s, so the hour
    // advances.
    alignHour(decoder, 10);                                 // 00:00:10 of the next hour
    int week = 0;
    EXPECT_DOUBLE_EQ(timeToGps(decoder.epoch_time, &week), 259200 + 3600 + 10);
    decoder.epoch_time = timeFromGps(2086, 259200 + 3600 + 5);
    // From second 5 to 3595.2 the jump is upward and too long, so the hour goes back.
    alignHour(decoder, 3595.2);  // the hour before
    EXPECT_NEAR(timeToGps(decoder.epoch_time, &week), 259200 + 3595.2, 1e-9);
    decoder.epoch_time = timeFromGps(2086, 259200 + 1000);
    // 1500.4 s apart, within half an hour: the hour stays and only the seconds change.
    alignHour(decoder, 2500.4);
    EXPECT_NEAR(timeToGps(decoder.epoch_time, &week), 259200 + 2500.4, 1e-9);
}

TEST_F(AlignFixture, AlignGlonassDayAcrossMoscowMidnight) {
    // 20:59:00 UTC is 23:59:00 Moscow time; a time of day of 30 s is 00:00:30 of the next
    // Moscow day, 21:00:30 UTC.
    decoder.epoch_time = utcToGps(at(2020, 1, 1, 20, 59, 0));
    // The time of day is Moscow's, three hours ahead of UTC, while the epoch is kept in GPS time;
    // hence the 18 s added to each expected value. From 86340 s to 30 s is more than half a day
    // back, so the day advances.
    alignGlonassDay(decoder, 30);
    expectTime(decoder.epoch_time, unixSeconds(2020, 1, 1, 21, 0, 30) + 18);
    // 21:00:30 UTC, a time of day of 86390 s: 23:59:50 Moscow of the day before.
    alignGlonassDay(decoder, 86390);
    expectTime(decoder.epoch_time, unixSeconds(2020, 1, 1, 20, 59, 50) + 18);
    // The same day.
    decoder.epoch_time = utcToGps(at(2020, 1, 1, 9, 0, 0));
    // 09:00 UTC is noon in Moscow, so only the quarter of a second is added.
    alignGlonassDay(decoder, 12 * 3600 + 0.25);
    expectTime(decoder.epoch_time, unixSeconds(2020, 1, 1, 9, 0, 0) + 18, 0.25);
}
}  // namespace

/*
 * Checks the conversion and formatting of dates and durations, the operator's log with its line
 * limit, and the protection of stored passwords. The tests share no state: each builds its own
 * objects, and the password test keeps its key files in a temporary directory. Dates go from
 * calendar fields to a day number and back, the log is judged by its lines and by what append
 * returns, and a protected password is read back intact, altered and with another key.
 */
#include "platform/DateTime.h"
#include "platform/OperatorLog.h"
#include "platform/PasswordProtector.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

// A date is a count of days from 1899-12-30 with the time of day as the fraction, so noon on
// 2000-01-01 is 36526 + 12/24 = 36526.5.
TEST(DateTime, CalendarRoundTripAndKnownDays) {
    EXPECT_DOUBLE_EQ(dateTimeFromCalendar({1899, 12, 30}), 0.0);
    EXPECT_DOUBLE_EQ(dateTimeFromCalendar({1970, 1, 1}), 25569.0);
    EXPECT_DOUBLE_EQ(dateTimeFromCalendar({2000, 1, 1, 12}), 36526.5);
    // The milliseconds are the delicate part: 250 ms is an inexact fraction of a day, and cutting
    // it off instead of rounding could give 249.
    const CalendarTime c = calendarFromDateTime(dateTimeFromCalendar({2026, 12, 15, 23, 59, 58, 250}));
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.hour, 23);
    EXPECT_EQ(c.minute, 59);
    EXPECT_EQ(c.second, 58);
    EXPECT_EQ(c.millisecond, 250);
}

TEST(DateTime, DurationsInHoursMinutesAndSeconds) {
    using namespace std::chrono;
    const std::pair<milliseconds, const char*> cases[] = {
        {0ms, "0:00:00"},
        {999ms, "0:00:00"},  // whole seconds, as the reception and transfer times have always shown
        {hours(1) + minutes(3) + seconds(5) + 900ms, "1:03:05"},
        {hours(26) + seconds(5), "26:00:05"},  // a reception of more than a day does not start again at 0
        {hours(1000), "1000:00:00"},
    };
    for (const auto& [elapsed, text] : cases) EXPECT_EQ(formatDuration(elapsed), text) << elapsed.count();
    EXPECT_EQ(formatTimeOfDay(dateTimeFromCalendar({2026, 12, 15, 9, 5, 7})), "9:05:07");
}

TEST(OperatorLog, LineBreaksMakeLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Both \r\n and a bare \n break a line. A break at the end opens an empty last line, and an
    // empty text still adds one line.
    const Case cases[] = {
        {"one", {"one"}}, {"a\r\nb\r\nc", {"a", "b", "c"}}, {"a\r\n", {"a", ""}},
        {"", {""}},       {"x\ny\n", {"x", "y", ""}},
    };
    for (const Case& c : cases) {
        OperatorLog log;
        log.append(c.text);
        EXPECT_EQ(log.lines(), c.lines) << c.text;
    }
}

// The limit is 500 lines. The append that reaches it returns true and its own text is cleared with
// the rest, so "500th" is not left as the first line of a new log.
TEST(OperatorLog, ClearedByTheChangeThatReachesTheLimit) {
    OperatorLog log;
    for (int i = 0; i < 498; ++i) log.append("line");
    EXPECT_FALSE(log.append("499th"));
    EXPECT_EQ(log.lines().size(), 499u);
    EXPECT_TRUE(log.append("500th"));
    EXPECT_TRUE(log.lines().empty());

    for (int i = 0; i < 498; ++i) log.append("line");
    // 498 + 3 = 501. Clearing in the middle of the text, at b, would leave c behind; the log has
    // to be empty after the whole append.
    EXPECT_TRUE(log.append("a\r\nb\r\nc"));  // one append that crosses the limit
    EXPECT_TRUE(log.lines().empty());
}

TEST(PasswordProtector, ProtectsWithAnOwnerOnlyKeyAndReadsLegacyPlainValues) {
    QTemporaryDir dir;
    // Neither conf nor key exists yet, so the protector has to create both.
    const std::filesystem::path keyFile = std::filesystem::path(dir.path().toStdString()) / "conf" / "key";
    PasswordProtector protector(keyFile);

    const auto stored = protector.protect("s3cret-pass");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("s3cret-pass"), std::string::npos);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(stored->rfind(PasswordProtector::kPrefix, 0), 0u);
    EXPECT_EQ(protector.unprotect(*stored), "s3cret-pass");

    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    EXPECT_EQ(protector.unprotect("plain-old"), "plain-old");
    std::string tampered = *stored;
    // Picks whichever of the two letters is not there already, so the value is sure to change.
    tampered.back() = tampered.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(protector.unprotect(tampered));

    // Another key cannot open it.
    PasswordProtector other(std::filesystem::path(dir.path().toStdString()) / "other" / "key");
    EXPECT_FALSE(other.unprotect(*stored));
}

// Release versions: read from the manifest's text, ordered as numbers (checked against Qt's
// QVersionNumber, which the order follows), and the archive names they give.
#include "update/ReleaseVersion.h"

#include <gtest/gtest.h>

#include <QVersionNumber>

#include <string>
#include <vector>

TEST(ReleaseVersion, OrderedAsQtOrdersVersionNumbers) {
    const std::vector<std::string> versions = {"3.8",  "3.9",   "3.10",  "3.10.0", "3.10.1",     "3.9.9", "3.80",
                                               "4",    "4.0",   "10.0",  "2.99",   "3.08",       "0.0.1", "3.8.0.0",
                                               "3.81", "3.800", "1.2.3", "1.2.10", "999999999.1"};
    for (const std::string& a : versions) {
        for (const std::string& b : versions) {
            const auto ours = *parseReleaseVersion(a) <=> *parseReleaseVersion(b);
            const int qt = QVersionNumber::compare(QVersionNumber::fromString(QString::fromStdString(a)),
                                                   QVersionNumber::fromString(QString::fromStdString(b)));
            // Qt promises only the sign of its result, so signs are compared; agreement on less
            // and on equal settles greater too.
            EXPECT_EQ(ours < 0, qt < 0) << a << " against " << b;
            EXPECT_EQ(ours == 0, qt == 0) << a << " against " << b;
        }
    }
    // The order that mends the decimal reading of earlier releases, in which 3.10 was 3.1.
    EXPECT_GT(*parseReleaseVersion("3.10"), *parseReleaseVersion("3.9"));
    EXPECT_GT(*parseReleaseVersion("3.10"), runningVersion());
    // Tied to the running release: a new version number has to be entered here as well.
    EXPECT_EQ(runningVersion().text(), "3.8");
}

TEST(ReleaseVersion, OnlyDottedNumbersAreVersions) {
    struct Case {
        const char* text;
        const char* shown;  // empty: not a version
    };
    // The limits are tried from both sides: eight parts pass and nine do not, 999999999 passes and
    // 1000000000 does not. Blanks and line ends are refused, so a caller must strip them first.
    const Case cases[] = {
        {"3.9", "3.9"},
        {"3.10.2", "3.10.2"},
        {"3.08", "3.8"},
        {"7", "7"},
        {"1.2.3.4.5.6.7.8", "1.2.3.4.5.6.7.8"},
        {"999999999", "999999999"},
        {"", ""},
        {".", ""},
        {"3.", ""},
        {".3", ""},
        {"3..9", ""},
        {"3.9\n", ""},
        {" 3.9", ""},
        {"v3.9", ""},
        {"3.9beta", ""},
        {"-3.9", ""},
        {"1.2.3.4.5.6.7.8.9", ""},
        {"1000000000", ""},
        {"3,9", ""},
    };
    for (const Case& c : cases) {
        const auto version = parseReleaseVersion(c.text);
        // A refused text is compared as an empty string, which no accepted version in the table
        // shows.
        EXPECT_EQ(version ? version->text() : std::string(), c.shown) << c.text;
    }
}

TEST(ReleaseVersion, ArchiveNames) {
    // The name carries every part in full, so 3.9 and 3.90 give different archives.
    EXPECT_EQ(localArchiveName(*parseReleaseVersion("3.9")), "OrvixSatProbe3.9.zip");
    EXPECT_EQ(localArchiveName(*parseReleaseVersion("3.90")), "OrvixSatProbe3.90.zip");
    EXPECT_EQ(localArchiveName(*parseReleaseVersion("3.10.1")), "OrvixSatProbe3.10.1.zip");
}

// The rules that read the update server's version text and name the release archive.
#include "update/VersionText.h"

#include <gtest/gtest.h>

#include <string>

TEST(VersionText, OfferedVersionAgainstTheRunningOne) {
    struct Case {
        std::string content;
        OfferedVersion expected;
    };
    const Case cases[] = {
        {"3.9\r\n", OfferedVersion::Newer},
        {"3.9\n", OfferedVersion::Newer},
        {"3.8\r\n", OfferedVersion::NotNewer},
        {"3.8\n", OfferedVersion::NotNewer},
        {"3.8.1\r\n", OfferedVersion::Newer},       // reads as 3.81
        {"3.10\r\n", OfferedVersion::NotNewer},     // reads as 3.1
        {"3.801\n", OfferedVersion::Newer},         // exactly 0.001 above
        {"3.8009\n", OfferedVersion::NotNewer},     // less than 0.001 above
        {"3.95", OfferedVersion::Newer},            // no line end: the last digit goes, 3.9
        {"3.81", OfferedVersion::NotNewer},         // no line end: 3.8
        {"3.9\r\n3.0\r\n", OfferedVersion::Newer},  // only the first line counts
        {"4.0\n", OfferedVersion::Newer},
        {"12\n", OfferedVersion::NotNewer},  // no point: ",12", which is 0.12
        {" 3.9 \n", OfferedVersion::Newer},  // blanks around the number
        {"", OfferedVersion::NotRecognised},
        {"\n", OfferedVersion::NotRecognised},
        {"<html><body>Not here</body></html>\n", OfferedVersion::NotRecognised},
        {"3.9beta\n", OfferedVersion::NotRecognised},
        {"v3.9\n", OfferedVersion::NotRecognised},
        {"3.9e1\n", OfferedVersion::NotRecognised},
    };
    for (const Case& c : cases) EXPECT_EQ(compareOfferedVersion(c.content), c.expected) << c.content;
}

TEST(VersionText, NumbersOfVersionLines) {
    struct Case {
        std::string line;
        double expected;
    };
    const Case cases[] = {
        {"3.9\n", 3.9}, {"3.8.1\n", 3.81}, {"3.10\n", 3.1}, {"3.95", 3.9}, {"3.9\r\n", 3.9}, {"10.25.3\n", 10.253},
    };
    for (const Case& c : cases) {
        const auto number = versionNumber(c.line);
        ASSERT_TRUE(number.has_value()) << c.line;
        EXPECT_DOUBLE_EQ(*number, c.expected) << c.line;
    }
}

TEST(VersionText, VersionLineStopsAfterTheLineEndOrAt79Characters) {
    EXPECT_EQ(versionLine("3.9\r\nrest"), "3.9\r\n");
    EXPECT_EQ(versionLine("3.9"), "3.9");
    const std::string longLine = "3." + std::string(100, '1') + "\n";
    EXPECT_EQ(versionLine(longLine), longLine.substr(0, 79));
    // A line end just past the 79th character is not part of the line.
    const std::string seventyNine = "3." + std::string(77, '1');
    EXPECT_EQ(versionLine(seventyNine + "\n"), seventyNine);
}

TEST(VersionText, ArchiveNamesTakeTheVersionFromTheFirstFourCharacters) {
    struct Case {
        std::string content;
        std::string expected;
    };
    const Case cases[] = {
        {"3.90\r\n", "OrvixSatProbe3.90.zip"},
        {"3.9\r\n", "OrvixSatProbe3.9.zip"},
        {"3.9\n", "OrvixSatProbe3.9.zip"},
        {"3.8.1\n", "OrvixSatProbe3.8..zip"},
        {"4\n5.6", "OrvixSatProbe4.zip"},   // reading stops after the line end
        {"../x\n", "OrvixSatProbe...zip"},  // nothing but digits and points reaches the name
        {"", "OrvixSatProbe.zip"},
    };
    for (const Case& c : cases) EXPECT_EQ(archiveFileName(c.content), c.expected) << c.content;
}

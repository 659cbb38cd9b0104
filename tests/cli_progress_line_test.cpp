// Progress on stderr: redrawn in place on a terminal, one plain line per report elsewhere; and
// a child whose stderr is a pipe writes plain lines only.
#include "cli/ProgressLine.h"
#include "cli/Satprobe.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ProgressLine, OnATerminalRedrawsOneLineAndCoversWhatWasLonger) {
    std::ostringstream out;
    ProgressLine line(out, true);
    line.show("Reading: 10%");
    // Repeating the text already shown must write nothing, so the expected output holds it once.
    line.show("Reading: 10%");
    // "Read" has 4 characters against the 12 of "Reading: 10%", so eight spaces must follow it to
    // wipe the old tail.
    line.show("Read");
    line.finish();
    EXPECT_EQ(out.str(), "\rReading: 10%\rRead        \n");
}

TEST(ProgressLine, ElsewhereWritesPlainLines) {
    std::ostringstream out;
    ProgressLine line(out, false);
    line.show("Reading: 10%");
    line.show("Reading: 10%");
    line.show("Reading: 20%");
    line.finish();
    // A second finish() must add nothing, not even an empty line.
    line.finish();
    EXPECT_EQ(out.str(), "Reading: 10%\nReading: 20%\n");
}

TEST(ProgressLine, ThroughAPipeTheProgramWritesPlainRisingLines) {
    REQUIRE_SHARED_DATA(path, "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const SatprobeRun run = runSatprobe({"monitor", "--file", QString::fromStdString(path.string())});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
    std::istringstream lines(run.err);
    std::string line;
    // Starting at -1 lets a first report of 0% pass the strictly rising check.
    int previous = -1, count = 0;
    while (std::getline(lines, line)) {
        const auto colon = line.find(": "), percent = line.find('%');
        ASSERT_NE(percent, std::string::npos) << line;
        // For "Reading: 10%" the colon is at 7 and the percent sign at 11, so substr(9, 2) yields
        // "10".
        const int value = std::stoi(line.substr(colon + 2, percent - colon - 2));
        EXPECT_GT(value, previous) << line;
        previous = value;
        ++count;
    }
    EXPECT_EQ(previous, 100);
    // Steps of ten from 0 to 100 make eleven lines.
    EXPECT_LE(count, 11);
}

}  // namespace

// satprobe --version as a lab script reads it: "satprobe" and the version the project declares in
// its CMakeLists.txt, on stdout, exit status 0, whatever follows it; the program's help names it.
#include "cli/ExitCode.h"
#include "cli/Satprobe.h"
#include "support/DeclaredVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SatprobeVersion, PrintsTheProjectsVersion) {
    const std::string expected = "satprobe " + declaredVersion() + "\n";
    for (const QStringList& arguments : {QStringList{"--version"}, QStringList{"--version", "monitor", "--json"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const SatprobeRun run = runSatprobe(arguments);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Done));
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_NE(runSatprobe({"--help"}).out.find("--version"), std::string::npos);
}

}  // namespace

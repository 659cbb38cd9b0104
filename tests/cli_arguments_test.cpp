// satprobe's arguments, as a script meets them: every bad argument list ends with exit status 2
// and one line on stderr, nothing on stdout and never a crash, and a password given on the
// command line is never repeated; --help of the program and of every subcommand succeeds.
#include "cli/CommandDefinition.h"
#include "cli/ExitCode.h"
#include "cli/Satprobe.h"
#include "support/SharedData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each test here starts the real satprobe through runSatprobe and judges it by what it left
// behind: exit status, stdout and stderr. The refusals are rows of one table, walked in a loop
// that holds each run to the same rules and to a word of its own. The help tests take their
// expectations from satprobeCommands(), so a command or option added to that table is demanded
// from the help text without a change here. The tests share only this constant file name and can
// run in any order.
const QString kStream = QStringLiteral("rtcm3_bndm_legacy.rtcm3");

QString stream() { return QString::fromStdString(sharedDataFile(kStream.toStdString()).string()); }

// One row: `what` labels a failure, `arguments` is the list passed to satprobe, and `errorHas` is
// text that stderr must contain, so that a run refused for some other reason does not pass.
struct BadArguments {
    const char* what;
    QStringList arguments;
    const char* errorHas;
};

std::vector<BadArguments> badArgumentLists() {
    const QString file = stream();
    // Rows aimed at another option still pass --file, because monitor is refused without it. The
    // two rows with hunter2 put a password where no CASTER belongs, to see that it is not echoed.
    // The last row has a line break inside an option name, which would break the one-line rule if
    // stderr repeated it raw.
    return {
        {"no command", {}, "no command"},
        {"unknown command", {"frobnicate"}, "unknown command 'frobnicate'"},
        {"a caster instead of a command", {"user:hunter2@host/M"}, "unknown command"},
        {"unknown option before the command", {"--verbose", "monitor"}, "verbose"},
        {"unknown option of monitor", {"monitor", "--file", file, "--colour"}, "colour"},
        {"option without its value", {"monitor", "--file"}, "file"},
        {"monitor without --file", {"monitor", "--json"}, "--file"},
        {"empty --file", {"monitor", "--file", ""}, "--file"},
        {"missing file", {"monitor", "--file", "/nonexistent/stream.rtcm3"}, "cannot read"},
        {"a folder as the file", {"monitor", "--file", "/"}, "cannot read"},
        {"a caster as monitor's argument", {"monitor", "user:hunter2@host/M", "--file", file}, "--file"},
        {"--file twice", {"monitor", "--file", file, "--file", file}, "more than once"},
        {"--every not a number", {"monitor", "--file", file, "--every", "soon"}, "--every"},
        {"--every zero", {"monitor", "--file", file, "--every", "0"}, "--every"},
        {"--every negative", {"monitor", "--file", file, "--every", "-5"}, "--every"},
        {"--every not finite", {"monitor", "--file", file, "--every", "inf"}, "--every"},
        {"--every with --json", {"monitor", "--file", file, "--every", "5", "--json"}, "--json"},
        {"--bytes-per-second fraction", {"monitor", "--file", file, "--bytes-per-second", "1.5"}, "--bytes-per-second"},
        {"--bytes-per-second too large",
         {"monitor", "--file", file, "--bytes-per-second", "99999999999"},
         "--bytes-per-second"},
        {"missing config", {"monitor", "--file", file, "--config", "/nonexistent/satprobe.ini"}, "config"},
        {"config given twice", {"monitor", "--config", "a.ini", "--config", "b.ini"}, "more than once"},
        {"control characters", {"monitor", QStringLiteral("--fi\nle")}, "Unknown option"},
    };
}

TEST(SatprobeArguments, EachBadListEndsWithStatusTwoAndOneLine) {
    for (const BadArguments& bad : badArgumentLists()) {
        SCOPED_TRACE(bad.what);
        const SatprobeRun run = runSatprobe(bad.arguments);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Error));
        EXPECT_EQ(run.out, "");
        // back() below needs a non-empty string, so this check is an ASSERT; it leaves the whole
        // test, not just this row.
        ASSERT_FALSE(run.err.empty());
        // Together with the next check this means exactly one finished line: "a\nb" also holds one
        // line break but does not end with it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
        EXPECT_NE(run.err.find(bad.errorHas), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
    }
}

TEST(SatprobeArguments, HelpOfTheProgramListsEveryCommand) {
    for (const QString& asked : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const SatprobeRun run = runSatprobe({asked});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Done));
        EXPECT_EQ(run.err, "");
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(run.out.rfind("Usage: satprobe", 0), 0u) << run.out;
        // The two spaces on both sides match the name as an entry of the command list, not as a
        // word inside a sentence.
        for (const CommandDefinition& command : satprobeCommands())
            EXPECT_NE(run.out.find("  " + command.name + "  "), std::string::npos) << command.name;
    }
}

TEST(SatprobeArguments, HelpOfEachCommandListsItsOptions) {
    for (const CommandDefinition& command : satprobeCommands()) {
        SCOPED_TRACE(command.name);
        // Help wins over whatever else is wrong with the line.
        const SatprobeRun run =
            runSatprobe({QString::fromStdString(command.name), "--help", "--config", "/nonexistent"});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Done));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.rfind("Usage: satprobe " + command.name, 0), 0u) << run.out;
        // The table holds option names without their dashes, so they are added for the search.
        for (const OptionDefinition& option : command.options)
            EXPECT_NE(run.out.find("--" + option.name), std::string::npos) << option.name;
        // Checked outside the loop, so it is required of each command whatever its own table
        // lists.
        EXPECT_NE(run.out.find("--config FILE"), std::string::npos);
    }
}

}  // namespace

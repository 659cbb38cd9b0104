// --config FILE: options come from an INI file (top-level keys for every subcommand that has
// them, a subcommand's own section winning over them), the command line wins over the file,
// and a file with an unknown key or section, a flag that is not true or false, or that is not
// INI at all ends the run with status 2 and one line. Values are taken as written (';' and
// '@Variant(' are text); a file that holds a password is refused when others may read it.
#include "cli/ExitCode.h"
#include "cli/Satprobe.h"
#include "support/SharedData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <sys/stat.h>

namespace {

class ConfigFile : public testing::Test {
protected:
    QString write(const std::string& text) {
        const QString path = dir_.filePath(QStringLiteral("receiver%1.ini").arg(++files_));
        std::ofstream(path.toStdString()) << text;
        return path;
    }
    static std::string file(const char* name) { return sharedDataFile(name).string(); }

    QTemporaryDir dir_;
    int files_ = 0;
};

std::string firstTitle(const std::string& out) { return out.substr(0, out.find('\n')); }

int tableCount(const std::string& out) {
    int count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) count += line.rfind("== ", 0) == 0;
    return count;
}

bool allJson(const std::string& out) {
    return !out.empty() && out.front() == '{' && out.find("\n==") == std::string::npos;
}

// The lines without their arrival times: a recording's times count from the second its run
// started, which two runs need not share.
std::string withoutTimes(const std::string& out) {
    static const std::regex kTime(R"(,"time":"[^"]*")");
    return std::regex_replace(out, kTime, "");
}

TEST_F(ConfigFile, ValuesFromTheFileAreUsed) {
    const std::string stream = file("rtcm3_bndm_legacy.rtcm3");
    const SatprobeRun fromFile = runSatprobe({"monitor", "--config", write("file=" + stream + "\njson=true\n")});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_TRUE(allJson(fromFile.out));
    // The same run given on the command line prints the same.
    const SatprobeRun direct = runSatprobe({"monitor", "--file", QString::fromStdString(stream), "--json"});
    EXPECT_NE(fromFile.out.find("\"time\":"), std::string::npos);
    EXPECT_EQ(withoutTimes(fromFile.out), withoutTimes(direct.out));
}

TEST_F(ConfigFile, TheCommandLineWinsOverTheFileAndTheSectionOverTheTop) {
    const std::string stream = file("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3");
    const QString config = write("file=/nonexistent/top.rtcm3\nevery=1000\n[monitor]\nfile=" + stream + "\nevery=20\n");
    const SatprobeRun section = runSatprobe({"monitor", "--config", config});
    ASSERT_EQ(section.exitCode, 0) << section.err;
    const SatprobeRun overridden = runSatprobe({"monitor", "--config", config, "--every", "10"});
    ASSERT_EQ(overridden.exitCode, 0) << overridden.err;
    // The section's period, then the command line's.
    EXPECT_EQ(firstTitle(section.out), "== Stream time 20.0 s");
    EXPECT_EQ(firstTitle(overridden.out), "== Stream time 10.0 s");
    const SatprobeRun otherFile = runSatprobe({"monitor", "--config", config, "--file", "/nonexistent/cli.rtcm3"});
    EXPECT_EQ(otherFile.exitCode, exitStatus(ExitCode::Error));
    EXPECT_NE(otherFile.err.find("/nonexistent/cli.rtcm3"), std::string::npos) << otherFile.err;
}

TEST_F(ConfigFile, AFlagFromTheFileMayBeSwitchedOff) {
    const std::string stream = file("rtcm3_bndm_legacy.rtcm3");
    const SatprobeRun off = runSatprobe(
        {"monitor", "--file", QString::fromStdString(stream), "--config", write("json=true\n[monitor]\njson=no\n")});
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_FALSE(allJson(off.out));
    EXPECT_EQ(tableCount(off.out), 1);
}

TEST_F(ConfigFile, BadFilesEndTheRunWithOneLine) {
    const std::string stream = file("rtcm3_bndm_legacy.rtcm3");
    struct Bad {
        const char* what;
        std::string text;
        const char* errorHas;
    };
    const Bad bad[] = {
        {"unknown key", "file=" + stream + "\nevry=5\n", "evry"},
        {"unknown key in the section", "[monitor]\nfile=" + stream + "\ncolour=red\n", "colour"},
        {"unknown section", "file=" + stream + "\n[monitr]\nevery=5\n", "monitr"},
        {"flag neither true nor false", "file=" + stream + "\njson=maybe\n", "json"},
        {"a value the command would refuse", "file=" + stream + "\nevery=never\n", "--every"},
        {"the config naming itself", "config=other.ini\n", "config"},
    };
    for (const Bad& one : bad) {
        SCOPED_TRACE(one.what);
        const SatprobeRun run = runSatprobe({"monitor", "--config", write(one.text)});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Error));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(one.errorHas), std::string::npos) << run.err;
    }
}

TEST_F(ConfigFile, AnUnreadableFileEndsTheRunWithOneLine) {
    const QString unreadable = write("file=" + file("rtcm3_bndm_legacy.rtcm3") + "\n");
    QFile::setPermissions(unreadable, QFileDevice::Permissions{});
    if (QFile(unreadable).open(QIODevice::ReadOnly)) GTEST_SKIP() << "running as a user who reads any file";
    const SatprobeRun run = runSatprobe({"monitor", "--config", unreadable});
    EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Error));
    EXPECT_NE(run.err.find("cannot read config file"), std::string::npos) << run.err;
}

// The value reaches the command as written: the run names the file it could not read.
TEST_F(ConfigFile, ValuesAreTakenAsWritten) {
    const struct {
        std::string value;
        std::string path;
    } cases[] = {
        {"/nonexistent/a;b.rtcm3", "/nonexistent/a;b.rtcm3"},
        {"/nonexistent/a ; b.rtcm3", "/nonexistent/a ; b.rtcm3"},
        {"@Variant(QString)x.rtcm3", "@Variant(QString)x.rtcm3"},
        {"@Variant(\\0\\0\\0\\n)", "@Variant(\\0\\0\\0\\n)"},
        {"\"/nonexistent/quoted;x.rtcm3\"", "/nonexistent/quoted;x.rtcm3"},
        {"/nonexistent/%20x.rtcm3", "/nonexistent/%20x.rtcm3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const SatprobeRun run = runSatprobe({"monitor", "--config", write("[monitor]\nfile=" + c.value + "\n")});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Error));
        EXPECT_NE(run.err.find("cannot read " + c.path + " (missing"), std::string::npos) << run.err;
    }
    // A real file whose name holds a ';' is read.
    const std::string named = dir_.filePath(QStringLiteral("receiver;7.rtcm3")).toStdString();
    std::filesystem::copy_file(file("rtcm3_bndm_legacy.rtcm3"), named);
    const SatprobeRun run = runSatprobe({"monitor", "--config", write("file=" + named + "\njson=true\n")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(allJson(run.out));
}

// A password in a file that group or others may read is refused, whichever option holds it.
TEST_F(ConfigFile, AFileHoldingAPasswordMustBeTheOwnersAlone) {
    const struct {
        const char* text;
        mode_t mode;
        bool refused;
    } cases[] = {
        {"[ttff]\nassist=u:p@127.0.0.1:2101/A\n", 0644, true},
        {"[ttff]\nassist=u:p@127.0.0.1:2101/A\n", 0640, true},
        {"[ttff]\nassist=u:p@127.0.0.1:2101/A\n", 0600, false},
        {"[ttff]\nassist=u:p@127.0.0.1:2101/A\n", 0400, false},
        {"proxy=u:p@10.0.0.1:8080\n", 0604, true},
        {"[history]\ndb=postgresql://bench:pw@127.0.0.1/ttff\n", 0644, true},
        {"[ttff]\nassist=u@127.0.0.1:2101/A\n", 0644, false},
        {"[ttff]\nlabel=fw:2@lab\n", 0644, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
        const QString config = write(c.text);
        ASSERT_EQ(::chmod(config.toLocal8Bit().constData(), c.mode), 0);
        const SatprobeRun run = runSatprobe({"monitor", "--config", config, "--file", "/nonexistent/config.rtcm3"});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Error));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (c.refused) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
            EXPECT_NE(run.err.find("holds a password but other users may read it (mode " + std::string(mode) + ")"),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("chmod 600"), std::string::npos) << run.err;
        } else {
            EXPECT_NE(run.err.find("cannot read /nonexistent/config.rtcm3"), std::string::npos) << run.err;
        }
    }
}

}  // namespace

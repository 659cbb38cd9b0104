// Where satprobe takes a caster's password from, and what it tells about it: a CASTER that names
// a user without a password, with no SATPROBE_PASSWORD and no saved password, is asked for on
// the controlling terminal (a pseudo-terminal here) without echo, and the terminal is left as it
// was; without a terminal the run is refused with one line; a password written in CASTER works
// and is warned of once; every command's help names SATPROBE_PASSWORD and the prompt.
#include "cli/IsolatedHome.h"
#include "cli/Satprobe.h"
#include "support/PtyCollector.h"
#include "support/PtyPair.h"
#include "support/ScriptedCaster.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

const QByteArray kData =
    "\xD3"
    "data";

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

bool requestArrives(const ScriptedCaster& caster) {
    return QTest::qWaitFor([&] { return caster.connectionCount() > 0 && caster.received(0).endsWith("\r\n\r\n"); },
                           30000);
}

QProcessEnvironment withoutPassword(const IsolatedHome& home) {
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("SATPROBE_PASSWORD"));
    return environment;
}

// The pseudo-terminal as a person's terminal is set: lines, echo, signals.
void makeCooked(int slave) {
    termios settings{};
    ASSERT_EQ(tcgetattr(slave, &settings), 0);
    settings.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
    settings.c_iflag |= ICRNL;
    settings.c_oflag |= OPOST | ONLCR;
    // A raw pair has no control characters: Ctrl-C, Ctrl-D, backspace and Ctrl-U as usual.
    settings.c_cc[VINTR] = 0x03;
    settings.c_cc[VEOF] = 0x04;
    settings.c_cc[VERASE] = 0x7F;
    settings.c_cc[VKILL] = 0x15;
    settings.c_cc[VMIN] = 1;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &settings), 0);
}

// Starts satprobe in a session of its own whose controlling terminal is `terminal`, as a login
// shell's commands run.
void startOnTerminal(QProcess& satprobe, const PtyPair& terminal, const QStringList& arguments,
                     const QProcessEnvironment& environment) {
    satprobe.setProcessEnvironment(environment);
    const std::string device = terminal.path();
    satprobe.setChildProcessModifier([device] {
        ::setsid();
        const int fd = ::open(device.c_str(), O_RDWR);
        if (fd >= 0) ::ioctl(fd, TIOCSCTTY, 0);
    });
    satprobe.start(QStringLiteral(SATPROBE_PROGRAM), arguments);
    ASSERT_TRUE(satprobe.waitForStarted(30000));
}

bool terminalEchoes(const PtyPair& terminal) {
    termios settings{};
    return tcgetattr(terminal.slave(), &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

TEST(SatprobePassword, IsAskedOnTheTerminalWithoutEcho) {
    IsolatedHome home;
    PtyPair terminal;
    ASSERT_TRUE(terminal.ok());
    makeCooked(terminal.slave());
    PtyCollector screen(terminal.master());
    ScriptedCaster caster;
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("x.rtcm3"));

    QProcess satprobe;
    startOnTerminal(satprobe, terminal,
                    {QStringLiteral("record"), QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster.port()),
                     QStringLiteral("--out"), out},
                    withoutPassword(home));

    const std::string prompt = "Password for user@127.0.0.1:" + std::to_string(caster.port()) + "/MNT: ";
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(screen.bytes()).find(prompt) != std::string::npos; }, 30000))
        << textOf(screen.bytes());
    EXPECT_FALSE(terminalEchoes(terminal));
    const std::string typed = "s3cret\n";
    ASSERT_EQ(::write(terminal.master(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

    ASSERT_TRUE(requestArrives(caster));
    EXPECT_TRUE(caster.received(0).contains("Authorization: Basic " + QByteArray("user:s3cret").toBase64() + "\r\n"))
        << caster.received(0).toStdString();
    // The terminal echoes again once the password is read.
    EXPECT_TRUE(terminalEchoes(terminal));
    caster.send("ICY 200 OK\r\n" + kData);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(out).size() > 0; }, 30000));
    satprobe.terminate();
    ASSERT_TRUE(satprobe.waitForFinished(30000));
    EXPECT_EQ(satprobe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(satprobe.exitCode(), 0) << satprobe.readAllStandardError().toStdString();
    // Nothing of the password reached the screen.
    EXPECT_EQ(textOf(screen.bytes()).find("s3cret"), std::string::npos) << textOf(screen.bytes());
}

// Ctrl-C at the prompt ends the run as it ends any command, and the terminal echoes again.
TEST(SatprobePassword, AnInterruptAtThePromptLeavesTheTerminalEchoing) {
    IsolatedHome home;
    PtyPair terminal;
    ASSERT_TRUE(terminal.ok());
    makeCooked(terminal.slave());
    PtyCollector screen(terminal.master());
    ScriptedCaster caster;
    QProcess satprobe;
    startOnTerminal(satprobe, terminal,
                    {QStringLiteral("monitor"), QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster.port())},
                    withoutPassword(home));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return textOf(screen.bytes()).find("Password for ") != std::string::npos; }, 30000));
    ASSERT_FALSE(terminalEchoes(terminal));
    termios settings{};
    ASSERT_EQ(tcgetattr(terminal.slave(), &settings), 0);
    const char interrupt = static_cast<char>(settings.c_cc[VINTR]);
    ASSERT_EQ(::write(terminal.master(), &interrupt, 1), 1);
    ASSERT_TRUE(satprobe.waitForFinished(30000));
    EXPECT_EQ(satprobe.exitStatus(), QProcess::CrashExit) << "ended by its SIGINT";
    EXPECT_TRUE(terminalEchoes(terminal));
    EXPECT_EQ(caster.connectionCount(), 0);
}

// With neither a password nor a terminal, each command that reaches a caster says what to do,
// and no connection is made.
TEST(SatprobePassword, WithoutATerminalTheRunIsRefusedWithOneLine) {
    IsolatedHome home;
    ScriptedCaster caster;
    PtyPair receiver;
    ASSERT_TRUE(receiver.ok());
    const QString target = QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster.port());
    const QString device = QString::fromStdString(receiver.path());
    const QStringList runs[] = {
        {QStringLiteral("record"), target},
        {QStringLiteral("monitor"), target},
        {QStringLiteral("relay"), target, QStringLiteral("--port"), device},
        {QStringLiteral("ttff"), QStringLiteral("--assist"), target, QStringLiteral("--port"), device},
    };
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const SatprobeRun run = runSatprobe(arguments, withoutPassword(home));
        EXPECT_TRUE(refusedWithOneLine(run));
        EXPECT_NE(run.err.find("the caster user user needs a password and there is no terminal to ask for it: give "
                               "it in SATPROBE_PASSWORD"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(caster.connectionCount(), 0);
}

TEST(SatprobePassword, APasswordInCasterWorksAndIsWarnedOfOnce) {
    ScriptedCaster caster;
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("x.rtcm3"));
    SatprobeProcess record({QStringLiteral("record"),
                            QStringLiteral("user:t0ps3cret@127.0.0.1:%1/MNT").arg(caster.port()),
                            QStringLiteral("--out"), out});
    ASSERT_TRUE(requestArrives(caster));
    EXPECT_TRUE(caster.received(0).contains("Authorization: Basic " + QByteArray("user:t0ps3cret").toBase64()));
    caster.send("ICY 200 OK\r\n" + kData);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(out).size() > 0; }, 30000));
    const SatprobeRun run = record.stop();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "satprobe record: warning: the password in CASTER can be seen by other users of this machine (ps); give "
              "it in SATPROBE_PASSWORD or at the prompt instead\n");
    EXPECT_EQ(run.out.find("t0ps3cret"), std::string::npos) << run.out;
}

TEST(SatprobePassword, TheHelpOfEveryCommandThatReachesACasterNamesWhereThePasswordComesFrom) {
    for (const char* command : {"monitor", "record", "relay", "ttff"}) {
        SCOPED_TRACE(command);
        const SatprobeRun run = runSatprobe({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("SATPROBE_PASSWORD"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("asks for it on the terminal without echo"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("other users of the machine can see it (ps)"), std::string::npos) << run.out;
    }
    const SatprobeRun program = runSatprobe({QStringLiteral("--help")});
    EXPECT_EQ(program.exitCode, 0) << program.err;
    EXPECT_NE(program.out.find("SATPROBE_PASSWORD"), std::string::npos) << program.out;
    EXPECT_NE(program.out.find("a prompt on\nthe terminal without echo"), std::string::npos) << program.out;
}

}  // namespace

// A caster that takes the connection and then sends no stream byte must not make an unattended
// job report success: `satprobe record`, `monitor` and `relay` end such a run with exit status 2
// and "no data from the caster in S s", whether the caster never answers the request or answers
// it and then stays silent; a recording leaves no file behind.
#include "cli/Satprobe.h"
#include "support/PtyPair.h"
#include "support/ScriptedCaster.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <regex>

namespace {

struct Command {
    const char* name;
    QStringList options;  // besides CASTER; "%out" and "%port" stand for the test's file and device
};

QStringList arguments(const Command& command, const QString& caster, const QString& out, const QString& port) {
    QStringList list{QString::fromLatin1(command.name), caster};
    for (QString option : command.options)
        list << option.replace(QStringLiteral("%out"), out).replace(QStringLiteral("%port"), port);
    return list;
}

const Command kCommands[] = {
    {"record", {QStringLiteral("--out"), QStringLiteral("%out")}},
    {"monitor", {}},
    {"monitor", {QStringLiteral("--json")}},
    {"relay", {QStringLiteral("--port"), QStringLiteral("%port")}},
};

// The one line of the run: the command's name and the reason with the seconds it waited.
void expectNoDataLine(const SatprobeRun& run, const char* command) {
    EXPECT_TRUE(refusedWithOneLine(run));
    const std::regex line(std::string("satprobe ") + command + ": no data from the caster in [0-9]+(\\.[0-9])? s\n");
    EXPECT_TRUE(std::regex_match(run.err, line)) << run.err;
}

// The caster never answers the request, or answers it and sends nothing after; the run ends at
// its --duration, or the user ends it (SIGTERM) as a job's time limit would.
TEST(SatprobeSilentCaster, EndsTheRunWithStatusTwoAndNoFile) {
    const struct {
        const char* what;
        bool answers;
        bool interrupted;
    } casters[] = {
        {"never answers", false, false},
        {"answers, then silence", true, false},
        {"answers, then silence until SIGTERM", true, true},
    };
    for (const auto& silent : casters)
        for (const Command& command : kCommands) {
            SCOPED_TRACE(std::string(silent.what) + ": " + command.name + " " +
                         command.options.join(' ').toStdString());
            ScriptedCaster caster;
            QTemporaryDir folder;
            PtyPair receiver;
            ASSERT_TRUE(receiver.ok());
            const QString out = folder.filePath(QStringLiteral("silent.rtcm3"));
            QStringList list = arguments(command, QStringLiteral("127.0.0.1:%1/MNT").arg(caster.port()), out,
                                         QString::fromStdString(receiver.path()));
            if (!silent.interrupted) list << QStringLiteral("--duration") << QStringLiteral("1");
            SatprobeProcess run(list);
            // The request is sent once the run handles SIGTERM.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return caster.connectionCount() > 0 && caster.received(0).endsWith("\r\n\r\n"); }, 30000));
            if (silent.answers) caster.send("ICY 200 OK\r\n");
            const SatprobeRun ended = silent.interrupted ? run.stop() : run.finish();
            expectNoDataLine(ended, command.name);
            EXPECT_FALSE(QFileInfo::exists(out));
        }
}

}  // namespace

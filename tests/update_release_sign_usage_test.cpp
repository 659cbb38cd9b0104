// release-sign's usage as a publisher and help2man read it: --help on stdout with status 0,
// naming every command; a wrong use refused with status 2 and the usage on stderr only.
#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct UsageRun {
    int status = -1;
    QString out, err;
};

UsageRun runReleaseSign(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(BENCH_TOOLS_DIR "/release-sign"), arguments);
    if (!tool.waitForFinished(30000)) return {};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
}

TEST(ReleaseSignUsage, HelpOnStdoutAndWrongUseRefused) {
    const UsageRun help = runReleaseSign({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: release-sign "))) << help.out.toStdString();
    for (const char* command : {"keygen", "manifest", "verify", "public"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("release-sign ") + QLatin1String(command))) << command;
    EXPECT_EQ(help.err, QString());

    for (const QStringList& wrong : {QStringList{}, QStringList{"--help", "extra"}, QStringList{"sign", "a", "b"}}) {
        SCOPED_TRACE(wrong.join(QLatin1Char(' ')).toStdString());
        const UsageRun run = runReleaseSign(wrong);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Usage: release-sign "))) << run.err.toStdString();
    }
}

}  // namespace

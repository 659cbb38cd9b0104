// `satprobe record --out FILE` and the operator's files: an existing file is refused unless
// --append or --force says what to do with it, and is left as it was until the first stream byte
// arrives (a caster that cannot be reached or sends nothing changes nothing); a new file is the
// user's alone (0600), a file appended to or replaced becomes so; a symbolic link at FILE is
// never followed, whatever the options.
#include "cli/Satprobe.h"
#include "support/ScriptedCaster.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QByteArray kOld = "the operator's own bytes\n";
const QByteArray kCasterBytes = "\xD3stream bytes of the caster";

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), mode), 0);
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList recordArguments(quint16 port, const QString& out, const QStringList& options) {
    return QStringList{QStringLiteral("record"), QStringLiteral("user@127.0.0.1:%1/MNT").arg(port),
                       QStringLiteral("--out"), out} +
           options;
}

// A run served `kCasterBytes` by a loopback caster and ended by the user once the caster sent it.
SatprobeRun recordServed(const QString& out, const QStringList& options) {
    ScriptedCaster caster;
    SatprobeProcess record(recordArguments(caster.port(), out, options), environmentWithPassword());
    EXPECT_TRUE(QTest::qWaitFor([&] { return caster.connectionCount() > 0 && caster.received(0).endsWith("\r\n\r\n"); },
                                30000));
    if (caster.connectionCount() > 0) {
        caster.send("ICY 200 OK\r\n" + kCasterBytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fileBytes(out).endsWith(kCasterBytes); }, 30000));
    }
    return record.stop();
}

TEST(SatprobeRecordFile, AnExistingFileIsRefusedAndKeptUnlessAnOptionSaysWhatToDo) {
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("operator.rtcm3"));
    writeFile(out, kOld, 0644);
    ScriptedCaster caster;
    const struct {
        QStringList options;
        const char* says;
    } refused[] = {
        {{}, "exists: --append adds to it, --force replaces it"},
        {{QStringLiteral("--append"), QStringLiteral("--force")}, "give one of them"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const SatprobeRun run = runSatprobe(recordArguments(caster.port(), out, c.options), environmentWithPassword());
        EXPECT_TRUE(refusedWithOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(fileBytes(out), kOld);
        EXPECT_EQ(modeOf(out), 0644u);
    }
    // Refused before the caster is asked.
    EXPECT_EQ(caster.connectionCount(), 0);
}

// --force and --append leave the file alone until the first byte: a caster that cannot be
// reached, or that answers and sends nothing, leaves the operator's bytes and rights as they were.
TEST(SatprobeRecordFile, NothingChangesBeforeTheFirstByteArrives) {
    for (const char* option : {"--force", "--append"}) {
        SCOPED_TRACE(option);
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("operator.rtcm3"));
        writeFile(out, kOld, 0644);

        const SatprobeRun unreachable = runSatprobe(
            recordArguments(freeLoopbackPort(), out,
                            {QString::fromLatin1(option), QStringLiteral("--duration"), QStringLiteral("30")}),
            environmentWithPassword());
        EXPECT_TRUE(refusedWithOneLine(unreachable));
        EXPECT_EQ(fileBytes(out), kOld);
        EXPECT_EQ(modeOf(out), 0644u);

        ScriptedCaster silent;
        SatprobeProcess record(recordArguments(silent.port(), out, {QString::fromLatin1(option)}),
                               environmentWithPassword());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return silent.connectionCount() > 0 && silent.received(0).endsWith("\r\n\r\n"); }, 30000));
        silent.send("ICY 200 OK\r\n");
        const SatprobeRun stopped = record.stop();
        EXPECT_TRUE(refusedWithOneLine(stopped));
        EXPECT_NE(stopped.err.find("no data from the caster"), std::string::npos) << stopped.err;
        EXPECT_EQ(fileBytes(out), kOld);
        EXPECT_EQ(modeOf(out), 0644u);
    }
}

TEST(SatprobeRecordFile, WhatTheFileHoldsOnceDataArrivesAndItsRights) {
    const struct {
        const char* what;
        QStringList options;
        bool existing;
        QByteArray holds;
    } cases[] = {
        {"a new file", {}, false, kCasterBytes},
        {"--force over an existing file", {QStringLiteral("--force")}, true, kCasterBytes},
        {"--append to an existing file", {QStringLiteral("--append")}, true, kOld + kCasterBytes},
        {"--append to a missing file", {QStringLiteral("--append")}, false, kCasterBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("stream.rtcm3"));
        if (c.existing) writeFile(out, kOld, 0644);
        const SatprobeRun run = recordServed(out, c.options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(fileBytes(out), c.holds);
        EXPECT_EQ(modeOf(out), 0600u);
    }
}

// A link planted at FILE, to a file of the operator's or to a name that does not exist yet: not
// followed with any option, the link and its target stay as they were.
TEST(SatprobeRecordFile, ALinkAtTheOutputIsNeverFollowed) {
    for (const bool targetExists : {true, false})
        for (const QStringList& options :
             {QStringList{}, QStringList{QStringLiteral("--force")}, QStringList{QStringLiteral("--append")}}) {
            SCOPED_TRACE((targetExists ? "to a file " : "to nothing ") + options.join(' ').toStdString());
            QTemporaryDir folder;
            const QString victim = folder.filePath(QStringLiteral("victim"));
            if (targetExists) writeFile(victim, kOld, 0644);
            const QString out = folder.filePath(QStringLiteral("stream.rtcm3"));
            ASSERT_TRUE(QFile::link(victim, out));
            ScriptedCaster caster;
            const SatprobeRun run =
                runSatprobe(recordArguments(caster.port(), out, options), environmentWithPassword());
            EXPECT_TRUE(refusedWithOneLine(run));
            EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
            EXPECT_TRUE(QFileInfo(out).isSymLink());
            EXPECT_EQ(QFileInfo::exists(victim), targetExists);
            if (targetExists) {
                EXPECT_EQ(fileBytes(victim), kOld);
                EXPECT_EQ(modeOf(victim), 0644u);
            }
            EXPECT_EQ(caster.connectionCount(), 0);
        }
}

}  // namespace

// How a caster's answer ends a satprobe run: a missing mountpoint is told in the same one line
// whether the caster answers an NTRIP 1 request with "SOURCETABLE 200 OK" or an NTRIP 2 request
// with its sourcetable as the body of an HTTP reply, and a refusal names the caster's line and
// the caster.
#include "cli/Satprobe.h"
#include "support/ScriptedCaster.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SatprobeCasterEnd, EachAnswerThatEndsTheRunIsToldInOneLine) {
    const struct {
        const char* name;
        bool ntrip2;
        const char* reply;
        bool closeAfter;
        std::string says;  // behind "satprobe record: "; %PORT% stands for the caster's port
    } cases[] = {
        {"NTRIP 1 sourcetable", false, "SOURCETABLE 200 OK\r\nSTR;OTHER;;RTCM 3.2\r\nENDSOURCETABLE\r\n", true,
         "the caster has no mountpoint MNT: it sent its sourcetable"},
        {"NTRIP 2 sourcetable", true,
         "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;OTHER;;RTCM 3.2\r\nENDSOURCETABLE\r\n", false,
         "the caster has no mountpoint MNT: it sent its sourcetable"},
        {"refusal", false, "HTTP/1.1 404 Not Found\r\n\r\n", false,
         "Caster refused the request: HTTP/1.1 404 Not Found (user@127.0.0.1:%PORT%/MNT)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCaster caster;
        QTemporaryDir folder;
        QStringList arguments{QStringLiteral("record"),     QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster.port()),
                              QStringLiteral("--out"),      folder.filePath(QStringLiteral("x.rtcm3")),
                              QStringLiteral("--duration"), QStringLiteral("30")};
        if (c.ntrip2) arguments << QStringLiteral("--ntrip2");
        SatprobeProcess record(arguments, environmentWithPassword());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return caster.connectionCount() > 0 && caster.received(0).endsWith("\r\n\r\n"); }, 30000));
        caster.send(c.reply);
        if (c.closeAfter) caster.closeLatest();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !record.running(); }, 30000));
        const SatprobeRun run = record.finish();
        EXPECT_TRUE(refusedWithOneLine(run));
        std::string says = c.says;
        if (const std::size_t at = says.find("%PORT%"); at != std::string::npos)
            says.replace(at, 6, std::to_string(caster.port()));
        EXPECT_EQ(run.err, "satprobe record: " + says + "\n");
    }
}

// `satprobe monitor` in a pipeline: JSON lines that a reader takes one at a time while the caster
// still sends, each stamped with its arrival in ISO 8601 UTC (or, with --no-time, the same lines
// without it); a reader that goes away (`| head -1`) ends the run with status 0 and no error; --out
// writes what stdout would get, "-" being stdout and a file being private and never a link.
#include "cli/RtcmFrames.h"
#include "cli/Satprobe.h"
#include "support/FileModes.h"
#include "support/ScriptedCaster.h"
#include "support/SharedData.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each test runs satprobe as a child process and judges it by its exit status, stdout and stderr,
// and for --out by the file it leaves. In the live tests the caster must exist first, as its port
// goes into the arguments; acceptRequest then answers the request, and only after that do frames
// go out. The other tests run to the end of a recording and compare the result with a second run
// or with the file's earlier content. ThroughHead puts a shell pipeline around satprobe, and
// expectQuietEnd checks what finish() returns.
const char* const kPipedStream = "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3";
// A recording that starts with a frame, for a caster that serves it one message at a time.
const char* const kServed = "rtcm3_msm4_GMSD7_transcoded.rtcm3";

// Text that is not a JSON object gives an empty object, so a broken line shows up in the callers
// as a missing field or type 0.
QJsonObject object(const std::string& line) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

// Complete lines in `text` (those ended by a newline).
std::size_t completeLines(const std::string& text) {
    // An unfinished last line is not counted: "a\nb" gives 1.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The caster's password comes from the environment, so that satprobe has no warning to give.
QString casterArgument(const ScriptedCaster& caster) {
    return QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster.port());
}

// Waits for the request on the caster's first connection and answers it.
testing::AssertionResult acceptRequest(ScriptedCaster& caster) {
    // qWaitFor keeps the event loop running while it polls. The connection count is tested first
    // because received(0) refers to the first connection; the blank line at the end marks the
    // request as complete.
    if (!QTest::qWaitFor([&] { return caster.connectionCount() > 0 && caster.received(0).endsWith("\r\n\r\n"); },
                         30000))
        return testing::AssertionFailure() << "satprobe did not send its request";
    caster.send("ICY 200 OK\r\n");
    return testing::AssertionSuccess();
}

// Callers match the text against the expected format first, since a string that does not parse
// gives no usable time.
std::chrono::system_clock::time_point wallTime(const QJsonObject& line) {
    const QDateTime time = QDateTime::fromString(line["time"].toString(), Qt::ISODateWithMs);
    return std::chrono::system_clock::time_point{std::chrono::milliseconds{time.toMSecsSinceEpoch()}};
}

TEST(MonitorJsonPipe, EachLineArrivesBeforeTheNextMessageIsSentStampedWithItsArrival) {
    REQUIRE_SHARED_DATA(path, kServed);
    const std::vector<QByteArray> frames = rtcm3Frames(readFileBytes(path));
    // The loop below indexes frames 0 to 5.
    ASSERT_GE(frames.size(), 6u);
    ScriptedCaster caster;
    SatprobeProcess monitor({QStringLiteral("monitor"), casterArgument(caster), QStringLiteral("--json")},
                            environmentWithPassword());
    ASSERT_TRUE(acceptRequest(caster));
    const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"));
    for (std::size_t i = 0; i < 6; ++i) {
        // The stamp has whole milliseconds, so the lower bound is cut to them too. A message sent
        // at .1238 s and stamped at .1239 s reads .123, which would seem earlier than an uncut
        // .1238.
        const auto sent = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
        caster.send(frames[i]);
        // The next frame is not sent until this one's line has been read, so output held back in a
        // buffer until more arrives would time out here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return completeLines(monitor.out()) > i; }, 30000))
            << "no line for message " << i << "; so far: " << monitor.out();
        const auto read = std::chrono::system_clock::now();
        const std::vector<std::string> got = outputLines(monitor.out());
        // Exactly one line per message: after the third frame (i = 2) there must be 3 lines, not
        // 4.
        ASSERT_EQ(got.size(), i + 1) << monitor.out();
        const QJsonObject line = object(got.back());
        EXPECT_EQ(line["type"].toInt(), rtcm3Type(frames[i])) << got.back();
        ASSERT_TRUE(iso.match(line["time"].toString()).hasMatch()) << got.back();
        // Together with the upper bound below, this pins the stamp between sending and reading on
        // the machine's own clock.
        EXPECT_GE(wallTime(line), sent) << got.back();
        EXPECT_LE(wallTime(line), read) << got.back();
    }
    const SatprobeRun run = monitor.stop();
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(MonitorJsonPipe, NoTimeLeavesOnlyTheTimeOut) {
    REQUIRE_SHARED_DATA(path, kPipedStream);
    const QString file = QString::fromStdString(path.string());
    const SatprobeRun timed = runSatprobe({"monitor", "--file", file, "--json"});
    const SatprobeRun plain = runSatprobe({"monitor", "--file", file, "--json", "--no-time"});
    ASSERT_EQ(timed.exitCode, 0) << timed.err;
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::vector<std::string> timedLines = outputLines(timed.out), plainLines = outputLines(plain.out);
    // Equal sizes make timedLines[i] valid in the loop, and the next check keeps two empty outputs
    // from passing.
    ASSERT_EQ(timedLines.size(), plainLines.size());
    ASSERT_FALSE(plainLines.empty());
    for (std::size_t i = 0; i < plainLines.size(); ++i) {
        QJsonObject stamped = object(timedLines[i]);
        // Removing an absent key does nothing, so without this check two runs that both lack the
        // time would compare equal.
        ASSERT_TRUE(stamped.contains(QStringLiteral("time"))) << timedLines[i];
        stamped.remove(QStringLiteral("time"));
        EXPECT_FALSE(object(plainLines[i]).contains(QStringLiteral("time"))) << plainLines[i];
        // Compared as objects, so the order of the keys does not matter.
        EXPECT_EQ(stamped, object(plainLines[i])) << timedLines[i] << "\n" << plainLines[i];
    }
}

// satprobe's output through `head -1`, run by bash so that satprobe's own status is kept.
class ThroughHead {
public:
    explicit ThroughHead(const QStringList& arguments) {
        process_.setProcessEnvironment(environmentWithPassword());
        withoutTerminal(process_);
        // The first argument after the script becomes $0 and the rest "$@", so bash passes paths
        // with spaces on unchanged. PIPESTATUS, which needs bash, holds satprobe's status, where
        // the pipeline's own would be that of head.
        process_.start(
            QStringLiteral("bash"),
            QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" | head -1; exit \"${PIPESTATUS[0]}\""),
                        QStringLiteral(SATPROBE_PROGRAM)} +
                arguments);
        process_.waitForStarted(30000);
        // Closing the write channel gives the pipeline an end of file on stdin.
        process_.closeWriteChannel();
    }
    // Bash waits for both ends of the pipe, so this stays true after head has gone, until satprobe
    // has ended as well.
    bool running() const { return process_.state() == QProcess::Running; }
    // Waits without a time limit, and returns directly if the process has already ended. The crash
    // flag is about bash: a satprobe killed by a signal shows in the exit code instead.
    SatprobeRun finish() {
        process_.waitForFinished(-1);
        return {process_.exitCode(), process_.exitStatus() != QProcess::NormalExit,
                process_.readAllStandardOutput().toStdString(), process_.readAllStandardError().toStdString()};
    }

private:
    QProcess process_;
};

// Ended quietly: status 0, the one line head let through, and no line of satprobe's on stderr.
void expectQuietEnd(const SatprobeRun& run) {
    ASSERT_FALSE(run.crashed);
    // A satprobe killed by SIGPIPE would give 141 here (128 + 13).
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(completeLines(run.out), 1u) << run.out;
    // Bash and head write to the same stderr, so only satprobe's own prefix is searched for.
    EXPECT_EQ(run.err.find("satprobe monitor:"), std::string::npos) << run.err;
}

TEST(MonitorThroughHead, ARecordingsLinesOrTablesEndTheRunQuietly) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    const QString file = QString::fromStdString(path.string());
    // With --every 1 tables also come during the run, so there is more to write after head has
    // taken its line.
    for (const QStringList& output : {QStringList{"--json"}, QStringList{"--every", "1"}}) {
        SCOPED_TRACE(output.join(' ').toStdString());
        ThroughHead head(QStringList{"monitor", "--file", file} + output);
        expectQuietEnd(head.finish());
    }
}

TEST(MonitorThroughHead, ACastersLinesEndTheRunQuietly) {
    REQUIRE_SHARED_DATA(path, kServed);
    const std::vector<QByteArray> frames = rtcm3Frames(readFileBytes(path));
    ASSERT_FALSE(frames.empty());
    ScriptedCaster caster;
    ThroughHead head({QStringLiteral("monitor"), casterArgument(caster), QStringLiteral("--json")});
    ASSERT_TRUE(acceptRequest(caster));
    // The caster goes on sending until satprobe has found that nobody reads its lines any more.
    for (std::size_t i = 0; head.running(); ++i) {
        caster.send(frames[i % frames.size()]);
        // The wait also runs the event loop, which lets running() notice the end of the process.
        QTest::qWait(20);
    }
    expectQuietEnd(head.finish());
}

TEST(MonitorOut, DashIsStdoutAndAFileGetsTheSameLinesPrivately) {
    REQUIRE_SHARED_DATA(path, kPipedStream);
    const QString file = QString::fromStdString(path.string());
    // Separate runs are compared byte for byte, which differing time stamps would spoil.
    const QStringList json{"monitor", "--file", file, "--json", "--no-time"};
    const SatprobeRun toStdout = runSatprobe(json);
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    ASSERT_FALSE(toStdout.out.empty());
    const SatprobeRun dash = runSatprobe(json + QStringList{"--out", "-"});
    EXPECT_EQ(dash.exitCode, 0) << dash.err;
    EXPECT_EQ(dash.out, toStdout.out);

    QTemporaryDir dir;
    const std::filesystem::path out = dir.filePath(QStringLiteral("lines.json")).toStdString();
    {
        // The temporary stream is closed at the end of the statement, so the old content is in
        // place before the run. That content and the wide mode 0644 must both be gone afterwards.
        std::ofstream(out) << "an earlier run's lines, longer than nothing\n";
        std::filesystem::permissions(out, std::filesystem::perms(0644));
    }
    // The child inherits this umask. Under 077 a file created with 0666 would end up 0600 as well,
    // and the mode check would prove nothing.
    const UmaskScope openUmask(0);
    const SatprobeRun toFile = runSatprobe(json + QStringList{"--out", QString::fromStdString(out.string())});
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.empty());
    std::ifstream written(out, std::ios::binary);
    // Stream buffer iterators keep whitespace and newlines, so the whole content is compared.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), toStdout.out);
    EXPECT_EQ(modeOf(out), 0600);
}

TEST(MonitorOut, ARecordingThatCannotBeReadLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const std::filesystem::path out = dir.filePath(QStringLiteral("lines.json")).toStdString();
    // This content survives only if the output is not truncated before the input has proved
    // readable.
    std::ofstream(out) << "an earlier run's lines\n";
    const SatprobeRun run = runSatprobe({"monitor", "--file", dir.filePath(QStringLiteral("missing.rtcm3")), "--json",
                                         "--out", QString::fromStdString(out.string())});
    EXPECT_TRUE(refusedWithOneLine(run));
    std::ifstream kept(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier run's lines\n");
}

TEST(MonitorOut, ALinkUnderTheNameIsNotFollowed) {
    REQUIRE_SHARED_DATA(path, kPipedStream);
    QTemporaryDir dir;
    const std::filesystem::path target = dir.filePath(QStringLiteral("target")).toStdString();
    const std::filesystem::path link = dir.filePath(QStringLiteral("lines.json")).toStdString();
    std::ofstream(target) << "kept\n";
    // The target comes first, then the name of the link.
    std::filesystem::create_symlink(target, link);
    const SatprobeRun run = runSatprobe({"monitor", "--file", QString::fromStdString(path.string()), "--json", "--out",
                                         QString::fromStdString(link.string())});
    EXPECT_TRUE(refusedWithOneLine(run));
    std::ifstream kept(target);
    // A run that refused but had already opened the file through the link could still have emptied
    // it, so the content is checked too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept\n");
}

}  // namespace

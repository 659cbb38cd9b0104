// `satprobe relay --rx-log FILE`: every byte the receiver sends lands in FILE in order, with
// RTKLIB's time tags in FILE.tag, both private; str2str replays the pair (file://FILE::T) to
// another pseudo-terminal byte for byte, each burst within 100 ms of when the receiver sent it;
// past --rx-log-max the pair moves to FILE.1 and nothing is lost across the move; a link under
// the name is refused and left as it is.
#include "cli/Satprobe.h"
#include "support/FileModes.h"
#include "support/PeerProcess.h"
#include "support/PtyCollector.h"
#include "support/PtyPair.h"
#include "support/ScriptedCaster.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::size_t kTagHeader = 64 + 4 + 8;  // the header, the start's seconds and fraction
constexpr std::size_t kTagRecord = 8;           // a block's tick and the file's size after it

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

struct TagRecord {
    std::uint32_t tick = 0;
    std::uint32_t size = 0;
};

// The blocks of a tag file, after checking its header: each block's tick and the file's size
// before it, which str2str reads as where the data it may send at that tick ends.
testing::AssertionResult readTags(const std::filesystem::path& path, std::vector<TagRecord>& records) {
    const std::vector<std::uint8_t> tags = fileBytes(path);
    if (tags.size() < kTagHeader || (tags.size() - kTagHeader) % kTagRecord != 0)
        return testing::AssertionFailure() << "tag file of " << tags.size() << " bytes";
    if (std::memcmp(tags.data(), "TIMETAG RTKLIB ", 15) != 0) return testing::AssertionFailure() << "no header";
    for (std::size_t at = kTagHeader; at < tags.size(); at += kTagRecord)
        records.push_back({littleEndian32(tags, at), littleEndian32(tags, at + 4)});
    return testing::AssertionSuccess();
}

// satprobe relaying a caster to the receiver at `pty`, with the receiver's output logged.
class LoggedRelay {
public:
    LoggedRelay(const PtyPair& pty, const QStringList& logOptions)
        : process_(QStringList{QStringLiteral("relay"), QStringLiteral("user@127.0.0.1:%1/MNT").arg(caster_.port()),
                               QStringLiteral("--port"), QString::fromStdString(pty.path())} +
                       logOptions,
                   passwordEnvironment()) {}

    // The caster answers and sends a few bytes, so the run has a stream; true once satprobe has
    // its log open and has relayed them to the receiver.
    testing::AssertionResult start(const std::filesystem::path& log, const PtyCollector& relayed) {
        if (!QTest::qWaitFor([&] { return caster_.connectionCount() > 0 && caster_.received(0).endsWith("\r\n\r\n"); },
                             30000))
            return testing::AssertionFailure() << "no request";
        caster_.send("ICY 200 OK\r\n");
        caster_.send(QByteArray(64, '\x55'));
        if (!QTest::qWaitFor([&] { return std::filesystem::exists(log.string() + ".tag"); }, 30000))
            return testing::AssertionFailure() << "no log";
        if (!QTest::qWaitFor([&] { return relayed.size() >= 64; }, 30000))
            return testing::AssertionFailure() << "the stream did not reach the receiver";
        return testing::AssertionSuccess();
    }
    SatprobeProcess& process() { return process_; }

private:
    static QProcessEnvironment passwordEnvironment() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SATPROBE_PASSWORD"), QStringLiteral("pass"));
        return environment;
    }

    ScriptedCaster caster_;
    SatprobeProcess process_;
};

// Waits, with the event loop running, until `path` holds `size` bytes.
bool waitForSize(const std::filesystem::path& path, std::uintmax_t size) {
    return QTest::qWaitFor(
        [&] {
            std::error_code error;
            return std::filesystem::file_size(path, error) == size;
        },
        30000);
}

TEST(ReceiverLog, Str2strReplaysItByteForByteAtTheReceiversPace) {
    PeerProcess str2str(QStringLiteral("str2str"));
    if (!str2str.found()) GTEST_SKIP() << "str2str (Debian package rtklib) is not installed";
    constexpr std::size_t kBursts = 5, kBurstSize = 40;
    QTemporaryDir dir;
    const std::filesystem::path log = dir.filePath(QStringLiteral("receiver.log")).toStdString();
    PtyPair receiver;
    ASSERT_TRUE(receiver.ok());
    PtyCollector relayed(receiver.master());  // what the relay sends the receiver, taken off the line
    std::vector<std::uint8_t> said;
    std::vector<SteadyClock::time_point> saidAt;
    {
        const UmaskScope openUmask(0);
        LoggedRelay relay(receiver, {QStringLiteral("--rx-log"), QString::fromStdString(log.string())});
        ASSERT_TRUE(relay.start(log, relayed));
        for (std::size_t burst = 0; burst < kBursts; ++burst) {
            std::vector<std::uint8_t> bytes(kBurstSize);
            for (std::size_t i = 0; i < kBurstSize; ++i) bytes[i] = static_cast<std::uint8_t>(burst * kBurstSize + i);
            saidAt.push_back(SteadyClock::now());
            receiver.Send(bytes);
            said.insert(said.end(), bytes.begin(), bytes.end());
            // The receiver's own pace, which the replay is to keep.
            QTest::qWait(400);
        }
        ASSERT_TRUE(waitForSize(log, said.size())) << "the log did not get every byte";
        const SatprobeRun run = relay.process().stop();
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_EQ(fileBytes(log), said);
    EXPECT_EQ(modeOf(log), 0600);
    EXPECT_EQ(modeOf(log.string() + ".tag"), 0600);
    std::vector<TagRecord> tags;
    ASSERT_TRUE(readTags(log.string() + ".tag", tags));
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.front().size, 0u);

    PtyPair replayTarget;
    ASSERT_TRUE(replayTarget.ok());
    PtyCollector replayed(replayTarget.master());
    const std::string device = replayTarget.path().substr(std::string("/dev/").size());
    ASSERT_TRUE(str2str.start(
        {QStringLiteral("-in"), QStringLiteral("file://%1::T").arg(QString::fromStdString(log.string())),
         QStringLiteral("-out"), QStringLiteral("serial://%1:115200").arg(QString::fromStdString(device))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return replayed.size() >= said.size(); }, 30000))
        << replayed.size() << " bytes replayed; str2str: " << str2str.output();
    EXPECT_EQ(replayed.bytes(), said);
    const std::vector<PtyCollector::Moment> arrivals = replayed.arrivals();
    for (std::size_t burst = 1; burst < kBursts; ++burst) {
        const auto original = saidAt[burst] - saidAt[0];
        const auto replay = arrivals[burst * kBurstSize] - arrivals[0];
        EXPECT_LE(std::chrono::abs(replay - original), std::chrono::milliseconds(100))
            << "burst " << burst << ": " << std::chrono::duration_cast<std::chrono::milliseconds>(replay).count()
            << " ms after the first on replay, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(original).count() << " ms when it was sent";
    }
}

TEST(ReceiverLog, PastItsBoundThePairMovesAsideAndNothingIsLost) {
    QTemporaryDir dir;
    const std::filesystem::path log = dir.filePath(QStringLiteral("receiver.log")).toStdString();
    const std::filesystem::path older = log.string() + ".1";
    PtyPair receiver;
    ASSERT_TRUE(receiver.ok());
    PtyCollector relayed(receiver.master());
    constexpr std::size_t kMegabyte = 1u << 20;
    std::vector<std::uint8_t> said(kMegabyte + kMegabyte / 2);
    for (std::size_t i = 0; i < said.size(); ++i) said[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    LoggedRelay relay(receiver, {QStringLiteral("--rx-log"), QString::fromStdString(log.string()),
                                 QStringLiteral("--rx-log-max"), QStringLiteral("1")});
    ASSERT_TRUE(relay.start(log, relayed));
    for (std::size_t at = 0; at < said.size(); at += 4096) {
        receiver.Send(
            std::vector<std::uint8_t>(said.begin() + static_cast<std::ptrdiff_t>(at),
                                      said.begin() + static_cast<std::ptrdiff_t>(std::min(at + 4096, said.size()))));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code a, b;
            return std::filesystem::file_size(older, a) + std::filesystem::file_size(log, b) == said.size() && !a && !b;
        },
        30000));
    const SatprobeRun run = relay.process().stop();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::uint8_t> kept = fileBytes(older);
    EXPECT_LE(kept.size(), kMegabyte);
    const std::vector<std::uint8_t> newer = fileBytes(log);
    kept.insert(kept.end(), newer.begin(), newer.end());
    EXPECT_TRUE(kept == said);
    for (const std::filesystem::path& file : {older, log}) {
        std::vector<TagRecord> tags;
        ASSERT_TRUE(readTags(file.string() + ".tag", tags)) << file;
        ASSERT_FALSE(tags.empty()) << file;
        EXPECT_EQ(tags.front().size, 0u) << file;
        for (std::size_t i = 1; i < tags.size(); ++i) {
            EXPECT_GT(tags[i].size, tags[i - 1].size) << file;
            EXPECT_GE(tags[i].tick, tags[i - 1].tick) << file;
        }
        EXPECT_LT(tags.back().size, std::filesystem::file_size(file)) << file;
    }
}

TEST(ReceiverLog, ALinkUnderTheNameIsRefusedAndLeftAsItIs) {
    QTemporaryDir dir;
    const std::filesystem::path target = dir.filePath(QStringLiteral("target")).toStdString();
    const std::filesystem::path log = dir.filePath(QStringLiteral("receiver.log")).toStdString();
    std::ofstream(target) << "kept\n";
    std::filesystem::create_symlink(target, log);
    PtyPair receiver;
    ASSERT_TRUE(receiver.ok());
    const SatprobeRun run =
        runSatprobe({"relay", "user:pass@127.0.0.1:1/MNT", "--port", QString::fromStdString(receiver.path()),
                     "--rx-log", QString::fromStdString(log.string())});
    EXPECT_TRUE(refusedWithOneLine(run));
    EXPECT_EQ(fileBytes(target), std::vector<std::uint8_t>({'k', 'e', 'p', 't', '\n'}));
    EXPECT_TRUE(std::filesystem::is_symlink(log));
}

}  // namespace

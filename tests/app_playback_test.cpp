// Playback of recorded streams through the real main window: what a live caster session lights
// lights the same from a file, the file's bytes are not captured again, and the pace follows the
// recording's epochs by the injected clock.
#include "support/Gpsdecode.h"
#include "support/SharedData.h"
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

class PlaybackTest : public ::testing::Test, protected WindowBench {
protected:
    void SetUp() override {
        workInFolder();
        clock.setLocal({2026, 12, 15, 12, 0, 0});
        freshWindow();
    }

    // Each recording in a window of its own, as after a program start.
    void freshWindow() { open(onlyPorts({})); }

    NtripSession& link() { return windows->mainWindow.casterLink().session; }

    // Plays the whole file as fast as possible in `mode`, ticking the pump until it ends.
    void playAll(StreamMode mode, const std::filesystem::path& path) {
        controls().setItemIndex("ProtocolsRadioGroup", static_cast<int>(mode));
        ASSERT_TRUE(windows->mainWindow.PlayFile(path, PlaybackPacer::Pace::AsFastAsPossible, 1));
        EXPECT_FALSE(controls().isEnabled("ServerConnectButton"));
        EXPECT_TRUE(controls().isEnabled("ServerDisconnectButton"));
        for (int tick = 0; tick < 100 && link().playingBack(); ++tick) link().pumpReceivedData();
        EXPECT_FALSE(link().playingBack());
        EXPECT_TRUE(controls().isEnabled("ServerConnectButton"));
        EXPECT_FALSE(controls().isTimerActive("ReconnectTimer"));  // no caster to reconnect to
        // The recording is not captured again.
        EXPECT_EQ(QDir(folder.path()).entryList({"*.dat"}, QDir::Files), QStringList());
    }
};

TEST_F(PlaybackTest, DiffRecordingsLightTheCorrectedSatellites) {
    for (const char* name : {"rtcm2_naujoks_types1-3-14-16-31.rtcm2", "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2"}) {
        SCOPED_TRACE(name);
        REQUIRE_SHARED_DATA(path, name);
        const auto reports = gpsdecodeReports(path);
        if (!reports) GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
        freshWindow();
        playAll(StreamMode::DIFF, path);
        EXPECT_EQ(controls().text("DIFFReceivedBytesCounterLabel"), std::to_string(std::filesystem::file_size(path)));
        const std::set<int> gps = satellites(*reports, {1, 9});
        EXPECT_FALSE(gps.empty());
        EXPECT_EQ(lit(controls(), "GPSDIFF", 32), gps);
        EXPECT_EQ(lit(controls(), "GLONASSDIFF", 24), satellites(*reports, {31}));
    }
}

TEST_F(PlaybackTest, RtkRecordingsLightMessagesAndSatellites) {
    for (const char* name : {"rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "rtcm3_bndm_legacy.rtcm3"}) {
        SCOPED_TRACE(name);
        REQUIRE_SHARED_DATA(path, name);
        const auto reports = gpsdecodeReports(path);
        if (!reports) GTEST_SKIP() << "gpsdecode (Debian package gpsd-clients) is not installed";
        freshWindow();
        playAll(StreamMode::RTK, path);
        EXPECT_EQ(controls().text("RTKReceivedBytesCounterLabel"), std::to_string(std::filesystem::file_size(path)));
        std::set<int> expectedMessages;
        for (const QJsonObject& message : *reports)
            if (const int type = message.value("type").toInt(); type >= 1001 && type <= 1012)
                expectedMessages.insert(type);
        std::set<int> litMessages;
        for (int m = 1001; m <= 1012; ++m)
            if (controls().isEnabled("RTKMessage" + std::to_string(m) + "Label")) litMessages.insert(m);
        EXPECT_EQ(litMessages, expectedMessages);
        // As live: satellites of frames cut by a chunk boundary may be missing, none is invented.
        const std::set<int> gps = lit(controls(), "GPSRTK", 32);
        const std::set<int> expectedGps = satellites(*reports, {1002, 1004});
        EXPECT_FALSE(gps.empty());
        EXPECT_TRUE(std::includes(expectedGps.begin(), expectedGps.end(), gps.begin(), gps.end()));
    }
}

TEST_F(PlaybackTest, RecordingRateFollowsTheEpochsAndStopEndsIt) {
    REQUIRE_SHARED_DATA(path, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    const std::string size = std::to_string(std::filesystem::file_size(path));
    controls().setItemIndex("ProtocolsRadioGroup", static_cast<int>(StreamMode::RTK));
    ASSERT_TRUE(windows->mainWindow.PlayFile(path, PlaybackPacer::Pace::RecordingRate, 1));
    link().pumpReceivedData();
    const long first = std::stol(controls().text("RTKReceivedBytesCounterLabel"));
    EXPECT_GT(first, 0);
    link().pumpReceivedData();  // no time has passed: nothing more is due
    EXPECT_EQ(std::stol(controls().text("RTKReceivedBytesCounterLabel")), first);
    // The next epoch comes a whole number of seconds later.
    long second = first;
    for (int s = 0; s < 60 && second == first; ++s) {
        clock.set(clock.utc + std::chrono::seconds(1));
        link().pumpReceivedData();
        second = std::stol(controls().text("RTKReceivedBytesCounterLabel"));
    }
    EXPECT_GT(second, first);
    EXPECT_LT(second, std::stol(size));

    windows->mainWindow.findChild<QPushButton*>(QStringLiteral("ServerDisconnectButton"))->click();
    EXPECT_FALSE(link().playingBack());
    clock.set(clock.utc + std::chrono::hours(1));
    link().pumpReceivedData();
    EXPECT_EQ(std::stol(controls().text("RTKReceivedBytesCounterLabel")), second);
}

TEST_F(PlaybackTest, UnreadableFileIsLogged) {
    EXPECT_FALSE(windows->mainWindow.PlayFile(folder.filePath(QStringLiteral("missing.dat")).toStdString(),
                                              PlaybackPacer::Pace::AsFastAsPossible, 1));
    EXPECT_FALSE(link().playingBack());
    EXPECT_TRUE(controls().isEnabled("ServerConnectButton"));
}

// A recording larger than a slice is scanned for its epochs between the window's other events:
// PlayFile returns with the playback still pending, a timer queued after it fires before the
// playback starts, and once started the pace is the recording's own. The recording opens with
// 2 MiB of the bytes D3 03 FF, a full-length false candidate at every third byte.
TEST_F(PlaybackTest, ALargeRecordingIsScannedBetweenEventsAndPlaysAtItsEpochs) {
    REQUIRE_SHARED_DATA(real, "rtcm3_msm7_GMSD7_first190k.rtcm3");
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < (2u << 20)) bytes.insert(bytes.end(), {0xD3, 0x03, 0xFF});
    const std::size_t junk = bytes.size();
    const std::vector<std::uint8_t> stream = readFileBytes(real);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    const std::string path = folder.filePath(QStringLiteral("crafted.rtcm3")).toStdString();
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }

    controls().setItemIndex("ProtocolsRadioGroup", static_cast<int>(StreamMode::RTK));
    ASSERT_TRUE(windows->mainWindow.PlayFile(path, PlaybackPacer::Pace::RecordingRate, 1));
    EXPECT_FALSE(link().playingBack());
    bool ranWhilePending = false;
    QTimer::singleShot(0, [&] { ranWhilePending = !link().playingBack(); });
    QTRY_VERIFY_WITH_TIMEOUT(link().playingBack(), 120000);
    EXPECT_TRUE(ranWhilePending);

    // With the clock still: the false starts and the first epoch are due, the rest waits.
    long given = -1;
    for (int tick = 0; tick < 100; ++tick) {
        link().pumpReceivedData();
        const long now = std::stol(controls().text("RTKReceivedBytesCounterLabel"));
        if (now == given) break;
        given = now;
    }
    EXPECT_GT(given, static_cast<long>(junk));
    EXPECT_LT(given, static_cast<long>(bytes.size()));
    // The next epoch comes a whole number of seconds later.
    long next = given;
    for (int s = 0; s < 60 && next == given; ++s) {
        clock.set(clock.utc + std::chrono::seconds(1));
        link().pumpReceivedData();
        next = std::stol(controls().text("RTKReceivedBytesCounterLabel"));
    }
    EXPECT_GT(next, given);
}

}  // namespace

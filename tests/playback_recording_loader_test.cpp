// Preparing a recording for playback a slice per turn of the event loop, on a manual scheduler:
// a small recording is ready at once, a large one only after its turns, a later load takes the
// place of a pending one, a recording without epochs asks for its byte rate, and a file that does
// not open says so.
#include "playback/RecordingLoader.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

class RecordingLoaderTest : public ::testing::Test {
protected:
    // A recording of `size` bytes without RTCM 3 frames.
    std::filesystem::path Recording(const char* name, std::size_t size) {
        const std::filesystem::path path = folder.filePath(QString::fromLatin1(name)).toStdString();
        std::vector<char> bytes(size, 0x55);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    bool Load(const std::filesystem::path& path, PlaybackPacer::Pace pace, std::optional<int> rate) {
        return loader.load(
            path, pace, rate,
            [this] {
                ++rateAsked;
                return rateAnswer;
            },
            [this, path](std::shared_ptr<Playback> playback) {
                ASSERT_TRUE(playback);
                ready.push_back(path.filename().string());
            },
            [this](const std::string& line) { failures.push_back(line); });
    }
    void Turn() { scheduler.advance(std::chrono::milliseconds(0)); }

    QTemporaryDir folder;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingLoader loader{scheduler, clock};
    std::vector<std::string> ready;
    std::vector<std::string> failures;
    int rateAsked = 0;
    std::optional<int> rateAnswer;
};

TEST_F(RecordingLoaderTest, ASmallRecordingIsReadyAtOnceALargeOneAfterItsTurns) {
    ASSERT_TRUE(Load(Recording("small.dat", 1000), PlaybackPacer::Pace::AsFastAsPossible, 1000));
    EXPECT_EQ(ready, std::vector<std::string>{"small.dat"});
    EXPECT_FALSE(loader.loading());

    ASSERT_TRUE(
        Load(Recording("large.dat", RecordingLoader::kReadSlice + 10), PlaybackPacer::Pace::AsFastAsPossible, 1000));
    EXPECT_EQ(ready.size(), 1u) << "one slice per turn: not read yet";
    EXPECT_TRUE(loader.loading());
    Turn();
    EXPECT_EQ(ready, (std::vector<std::string>{"small.dat", "large.dat"}));
    EXPECT_TRUE(failures.empty());
}

TEST_F(RecordingLoaderTest, ALaterLoadTakesThePlaceOfAPendingOneAndCancelDropsIt) {
    const auto large = Recording("large.dat", RecordingLoader::kReadSlice + 10);
    ASSERT_TRUE(Load(large, PlaybackPacer::Pace::AsFastAsPossible, 1000));
    ASSERT_TRUE(Load(Recording("small.dat", 10), PlaybackPacer::Pace::AsFastAsPossible, 1000));
    Turn();
    EXPECT_EQ(ready, std::vector<std::string>{"small.dat"});

    ASSERT_TRUE(Load(large, PlaybackPacer::Pace::AsFastAsPossible, 1000));
    loader.cancel();
    Turn();
    EXPECT_EQ(ready, std::vector<std::string>{"small.dat"});
    // A file that does not open leaves the pending one be.
    ASSERT_TRUE(Load(large, PlaybackPacer::Pace::AsFastAsPossible, 1000));
    const auto missing = folder.filePath(QStringLiteral("missing.dat")).toStdString();
    EXPECT_FALSE(Load(missing, PlaybackPacer::Pace::AsFastAsPossible, 1000));
    EXPECT_EQ(failures, std::vector<std::string>{"Can't read " + missing});
    Turn();
    EXPECT_EQ(ready, (std::vector<std::string>{"small.dat", "large.dat"}));
}

TEST_F(RecordingLoaderTest, AtItsOwnRateARecordingWithoutEpochsAsksForItsByteRate) {
    const auto plain = Recording("plain.dat", 1000);
    ASSERT_TRUE(Load(plain, PlaybackPacer::Pace::RecordingRate, std::nullopt));
    EXPECT_EQ(rateAsked, 1);
    EXPECT_TRUE(ready.empty()) << "no rate chosen: nothing plays";
    rateAnswer = 500;
    ASSERT_TRUE(Load(plain, PlaybackPacer::Pace::RecordingRate, std::nullopt));
    EXPECT_EQ(rateAsked, 2);
    EXPECT_EQ(ready, std::vector<std::string>{"plain.dat"});
    // A rate given beforehand is not asked for.
    ASSERT_TRUE(Load(plain, PlaybackPacer::Pace::RecordingRate, 800));
    EXPECT_EQ(rateAsked, 2);
    EXPECT_EQ(ready.size(), 2u);
}

}  // namespace

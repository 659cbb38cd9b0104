// The RTK chunk handler: decode, capture with the received-bytes counter, hex dump.
#include "rtk/Rtcm3TestFrames.h"
#include "rtk/RtkTestBench.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace rtktest;
using Lines = std::vector<std::string>;

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) { return readFileBytes(path); }

TEST(RtkChunkHandler, CapturesEveryChunkAdvancesTheCounterAndEndsWithTheHexDump) {
    RtkTestBench bench;
    const auto first = frame(message1005(7));
    const std::vector<std::uint8_t> second{'I', 'C', 'Y', ' ', '2', '0', '0', 0x0D, 0x0A, 0xD3};
    bench.chunk(first);
    bench.chunk(second);
    EXPECT_EQ(fileBytes(bench.folder / "rtk1.dat"), concat(first, second));
    EXPECT_EQ(bench.received.shown, first.size() + second.size());
    EXPECT_EQ(bench.log(), (Lines{"decode_rtcm3: type = 1005 len = 22", "RTCM3: type = 1005 len =  22", hexLine(first),
                                  hexLine(second)}));
}

TEST(RtkChunkHandler, AnEmptyChunkCreatesTheFileAndLogsAnEmptyDump) {
    RtkTestBench bench;
    bench.handler.handleChunk({});
    EXPECT_TRUE(std::filesystem::exists(bench.folder / "rtk1.dat"));
    EXPECT_EQ(bench.handler.receivedBytes(), 0U);
    EXPECT_EQ(bench.received.shown, 0U);
    EXPECT_EQ(bench.log(), Lines{""});
}

TEST(RtkChunkHandler, ACaptureFileThatCannotBeOpenedLeavesTheCounterButNotTheDump) {
    RtkTestBench bench;
    std::filesystem::create_directory(bench.folder / "rtk1.dat");
    bench.captures.CaptureNameSearchDone = true;  // the name stays on the directory
    bench.received.shown = 5;                     // as the window showed it
    const auto bytes = frame(message1005(7));
    bench.chunk(bytes);
    EXPECT_EQ(bench.handler.receivedBytes(), 0U);
    EXPECT_EQ(bench.received.shown, 5U);  // not told anything
    EXPECT_EQ(bench.page.lit(), std::set<std::string>{"1005"});
    ASSERT_FALSE(bench.log().empty());
    EXPECT_EQ(bench.log().back(), hexLine(bytes));
}

TEST(RtkChunkHandler, TheCaptureFollowsTheNameSearch) {
    RtkTestBench bench;
    std::ofstream(bench.folder / "rtk1.dat") << "old";
    bench.chunk({0x01, 0x02});
    EXPECT_EQ(fileBytes(bench.folder / "rtk2.dat"), (std::vector<std::uint8_t>{0x01, 0x02}));
    EXPECT_EQ(bench.captures.rtk.name, "rtk2.dat");
}

TEST(RtkChunkHandler, TheStationAndTheEpochLastUntilTheNextConnect) {
    RtkTestBench bench;
    bench.chunk(frame(message1005(7)));
    bench.chunk(frame(gpsObservations(1004, 7, 302420000, false, {3, 4})));
    EXPECT_EQ(bench.decoder().station_id, 7);
    EXPECT_EQ(bench.decoder().obs_count, 2);
    // The station of the first chunk filters the third.
    bench.chunk(frame(gpsObservations(1004, 9, 302420000, true, {5})));
    EXPECT_EQ(bench.page.lit().count("GPS 5"), 0u);
    bench.handler.resetAtConnect();
    EXPECT_EQ(bench.decoder().station_id, 0);
    EXPECT_EQ(bench.decoder().obs_count, 0);
    bench.chunk(frame(gpsObservations(1004, 9, 302420000, true, {5})));
    EXPECT_EQ(bench.page.lit(), (std::set<std::string>{"1004", "GPS 5"}));
}

TEST(RtkChunkHandler, TheFirstEpochAfterAConnectIsAlignedAgainstThePcClockAndTheNextAgainstIt) {
    RtkTestBench bench;
    bench.clock.set(ManualClock::at(2020, 1, 1, 12, 0, 0));  // GPS week 2086, 302415 s
    bench.chunk(frame(gpsObservations(1004, 9, 1000, true, {3})));
    int week = 0;
    EXPECT_DOUBLE_EQ(timeToGps(bench.decoder().epoch_time, &week), 1.0);
    EXPECT_EQ(week, 2087);
    // Later epochs follow the stream, whatever the PC clock says.
    bench.clock.set(ManualClock::at(2019, 12, 30, 0, 0, 0));  // Monday of week 2086
    bench.chunk(frame(gpsObservations(1004, 9, 2000, true, {3})));
    EXPECT_DOUBLE_EQ(timeToGps(bench.decoder().epoch_time, &week), 2.0);
    EXPECT_EQ(week, 2087);
    // After a connect, the PC clock again.
    bench.handler.resetAtConnect();
    bench.chunk(frame(gpsObservations(1004, 9, 1000, true, {3})));
    EXPECT_DOUBLE_EQ(timeToGps(bench.decoder().epoch_time, &week), 1.0);
    EXPECT_EQ(week, 2086);
}

TEST(RtkChunkHandler, ArbitraryBytesNeverReachBeyondTheBuffers) {
    // Random chunks, and chunks of nothing but frame starts and 6-of-8 preambles: the decoder
    // must stay inside its buffers whatever comes (the sanitizer build checks the accesses).
    RtkTestBench bench;
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> bytes(256);
        for (auto& b : bytes) {
            const unsigned r = random();
            switch (round % 4) {
                case 0:
                    b = static_cast<std::uint8_t>(r);
                    break;
                case 1:
                    b = (r & 3) == 0 ? 0xD3 : static_cast<std::uint8_t>(r >> 8);
                    break;
                case 2:
                    b = static_cast<std::uint8_t>(0x40 | (r & 0x3F));
                    break;
                default:
                    b = (r & 1) ? 0xD3 : 0xFF;
                    break;
            }
        }
        bench.chunk(bytes);
        EXPECT_LE(bench.decoder().obs_count, kRtkMaxObs);
        bench.logged.clearLog();
    }
    // A whole frame of the largest length decodes when a caller hands it over at once.
    std::vector<std::uint8_t> message = stationMessage(1013, 7, 1023);
    const auto big = frame(message);
    bench.handler.resetAtConnect();
    bench.handler.handleChunk({big.data(), big.size()});
    ASSERT_GE(bench.log().size(), 3u);
    EXPECT_EQ(bench.log()[0], "decode_rtcm3: type = 1013 len = 1026");
}

}  // namespace

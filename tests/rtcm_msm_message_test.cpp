// The MSM reader on built messages: satellites, signals and strengths by their masks, and what a
// short or oversized message gives. (The recordings' MSMs are checked against RTKLIB through the
// stream monitor's strength tests.)
#include "rtcm/MsmMessage.h"
#include "rtk/Rtcm3TestFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using rtktest::BitWriter;

// A GPS MSM4 (1074) of station 7: satellites 3 and 5, signals 2 ("1C") and 15 ("2L"), cells
// sat 3 sig 2, sat 3 sig 15, sat 5 sig 2, with the strengths 40, 35 and 0 dB-Hz.
std::vector<std::uint8_t> msm4() {
    BitWriter w;
    w.put(1074, 12).put(7, 12).put(123456, 30).put(0, 1 + 3 + 7 + 2 + 2 + 1 + 3);
    w.put((1ull << (64 - 3)) | (1ull << (64 - 5)), 64);
    w.put((1u << (32 - 2)) | (1u << (32 - 15)), 32);
    w.put(0b1110, 4);
    w.put(0, 2 * 18);                                                // satellite data
    for (int cell = 0; cell < 3; ++cell) w.put(0, 15 + 22 + 4 + 1);  // range, phase, lock, half-cycle
    w.put(40, 6).put(35, 6).put(0, 6);
    return w.padTo(0).bytes();
}

TEST(MsmMessageReader, SatellitesSignalsAndStrengthsByTheirMasks) {
    const std::vector<std::uint8_t> bytes = msm4();
    const auto msm = std::make_unique<MsmMessage>();
    ASSERT_TRUE(readMsmMessage(bytes.data(), bytes.size(), *msm));
    EXPECT_EQ(msm->type, 1074);
    EXPECT_EQ(msm->level, 4);
    EXPECT_EQ(msm->stationId, 7);
    EXPECT_EQ(msm->epoch, 123456u);
    ASSERT_EQ(msm->count, 2);
    const MsmSatellite& three = msm->satellites[0];
    EXPECT_EQ(three.id, 3);
    EXPECT_EQ(three.signalMask, (1u << 1) | (1u << 14));
    EXPECT_EQ(three.strong, (1u << 1) | (1u << 14));
    EXPECT_FLOAT_EQ(three.dbHz[1], 40.0f);
    EXPECT_FLOAT_EQ(three.dbHz[14], 35.0f);
    const MsmSatellite& five = msm->satellites[1];
    EXPECT_EQ(five.id, 5);
    EXPECT_EQ(five.signalMask, 1u << 1);
    EXPECT_EQ(five.strong, 0u);  // a zero strength is no value
}

TEST(MsmMessageReader, ShortOversizedAndOtherMessages) {
    const std::vector<std::uint8_t> bytes = msm4();
    // Without its last two bytes the strengths are cut: the satellites and signals stay.
    const auto cut = std::make_unique<MsmMessage>();
    ASSERT_TRUE(readMsmMessage(bytes.data(), bytes.size() - 2, *cut));
    EXPECT_EQ(cut->count, 2);
    EXPECT_EQ(cut->satellites[0].signalMask, (1u << 1) | (1u << 14));
    EXPECT_EQ(cut->satellites[0].strong, 0u);
    // The header alone, without the cell mask: nothing.
    MsmMessage none;
    EXPECT_FALSE(readMsmMessage(bytes.data(), 21, none));
    // Nine satellites of eight signals: 72 cells, more than a message may hold.
    BitWriter w;
    w.put(1077, 12).put(7, 12).put(0, 30).put(0, 19).put(0x1FFull << 40, 64).put(0xFF000000u, 32).put(0, 36).put(0, 36);
    const std::vector<std::uint8_t> oversized = w.padTo(0).bytes();
    EXPECT_FALSE(readMsmMessage(oversized.data(), oversized.size(), none));
    const std::vector<std::uint8_t> station = rtktest::message1005(7);
    EXPECT_FALSE(readMsmMessage(station.data(), station.size(), none));
    EXPECT_FALSE(readMsmMessage(bytes.data(), 0, none));
}

}  // namespace

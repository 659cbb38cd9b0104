// RTK monitor core: satellite numbers, the decoder's reset, the observation table and the display
// operations.
#include "rtk/ObsTable.h"
#include "rtk/RtkDecoder.h"
#include "rtk/RtkDisplay.h"
#include "rtk/SatNumber.h"
#include "support/RecordingLog.h"
#include "support/RecordingRtkPage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

TEST(RtkSatNumber, RangesOfTheThreeSystems) {
    struct Case {
        Constellation system;
        int number;
        int satellite;  // 0: skipped
    };
    // The values sit on both sides of each range's ends. SBAS numbers map to number minus 63, so
    // 120 gives 57 and 138 gives 75. GPS and GLONASS both map a number to itself, so GPS 5 and
    // GLONASS 5 are the same satellite number and the result does not tell the systems apart.
    const Case cases[] = {
        {Constellation::GPS, 0, 0},     {Constellation::GPS, 1, 1},       {Constellation::GPS, 32, 32},
        {Constellation::GPS, 33, 0},    {Constellation::SBAS, 119, 0},    {Constellation::SBAS, 120, 57},
        {Constellation::SBAS, 138, 75}, {Constellation::SBAS, 139, 0},    {Constellation::GLONASS, 0, 0},
        {Constellation::GLONASS, 1, 1}, {Constellation::GLONASS, 24, 24}, {Constellation::GLONASS, 25, 0},
        {Constellation::Galileo, 5, 0}, {Constellation::BeiDou, 5, 0},    {Constellation::QZSS, 193, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(satNumber(c.system, c.number), c.satellite) << constellationName(c.system) << " " << c.number;
}

TEST(RtkDecoderState, ResetForgetsTheStationTheEpochAndTheTable) {
    RtkDecoder decoder;
    decoder.station_id = 5;
    decoder.seq_no = 3;
    decoder.epoch_time = GnssTime{1000, 0.5};
    decoder.epoch_complete = 1;
    decoder.summary_text[0] = 'x';
    decoder.obs_count = 9;
    decoder.obs[0] = SatObservation{GnssTime{1000, 0}, 7};
    rtkDecoderReset(decoder);
    EXPECT_EQ(decoder.station_id, 0);
    EXPECT_EQ(decoder.seq_no, 0);
    EXPECT_EQ(decoder.epoch_time.time, 0);
    EXPECT_EQ(decoder.epoch_time.sec, 0.0);
    EXPECT_EQ(decoder.epoch_complete, 0);
    EXPECT_STREQ(decoder.summary_text, "");
    EXPECT_EQ(decoder.obs_count, 0);
    for (const SatObservation& slot : decoder.obs) {
        EXPECT_EQ(slot.sat, 0);
        EXPECT_EQ(slot.time.time, 0);
    }
    // A slot taken after the reset is the first one; with the old count of 9 still in place a new
    // satellite would land behind stale entries.
    EXPECT_EQ(obsSlot(decoder, GnssTime{1, 0}, 3), 0);
}

struct ObsTableFixture : testing::Test {
    // The tests start with an empty table whose slot 0 has time zero, which differs from both t1
    // and t2, so the first epochCheck begins a new epoch.
    ObsTableFixture() { rtkDecoderReset(decoder); }
    RtkDecoder decoder;
    const GnssTime t1{1600000000, 0.0};
    const GnssTime t2{1600000001, 0.0};
};

TEST_F(ObsTableFixture, ARepeatedSatelliteReusesItsSlotAndKeepsItsTime) {
    epochCheck(decoder, t1);
    EXPECT_EQ(obsSlot(decoder, t1, 5), 0);
    EXPECT_EQ(obsSlot(decoder, t1, 9), 1);
    // The lookup goes by satellite number alone. The time passed in is stored only when a slot is
    // newly taken, so t2 is ignored for satellite 5, and the next lines find t1 and a count of 2.
    EXPECT_EQ(obsSlot(decoder, t2, 5), 0);
    EXPECT_EQ(decoder.obs[0].time.time, t1.time);
    EXPECT_EQ(decoder.obs_count, 2);
}

TEST_F(ObsTableFixture, EpochCheckStartsANewEpochOnAnotherTimeOrACompleteEpoch) {
    epochCheck(decoder, t1);
    obsSlot(decoder, t1, 5);
    obsSlot(decoder, t1, 6);
    epochCheck(decoder, GnssTime{t1.time, 5e-10});  // within 1e-9 s: the same epoch
    EXPECT_EQ(decoder.obs_count, 2);
    epochCheck(decoder, t2);
    EXPECT_EQ(decoder.obs_count, 0);
    // Satellite 6 held slot 1 in the old epoch. Getting slot 0 now shows that the old entries are
    // no longer searched.
    EXPECT_EQ(obsSlot(decoder, t2, 6), 0);
    EXPECT_EQ(decoder.obs[0].time.time, t2.time);
    // The time stays t2, so only the flag can cause the restart. epochCheck clears the flag as
    // well; if it stayed set, each further message of the epoch would empty the table again.
    decoder.epoch_complete = 1;
    epochCheck(decoder, t2);
    EXPECT_EQ(decoder.obs_count, 0);
    EXPECT_EQ(decoder.epoch_complete, 0);
}

TEST_F(ObsTableFixture, SlotZeroIsComparedEvenWhenNotInUse) {
    // After the reset slot 0 holds the zero time: any real epoch starts a new one.
    decoder.obs_count = 3;
    epochCheck(decoder, t1);
    EXPECT_EQ(decoder.obs_count, 0);
}

TEST_F(ObsTableFixture, SixtyFourSlotsAtMost) {
    epochCheck(decoder, t1);
    for (int sat = 1; sat <= 64; ++sat) EXPECT_EQ(obsSlot(decoder, t1, sat), sat - 1);
    EXPECT_EQ(decoder.obs_count, 64);
    // A full table answers -1 and leaves the count at 64, so a caller has to test the result
    // before using it as an index into obs.
    EXPECT_EQ(obsSlot(decoder, t1, 70), -1);
    EXPECT_EQ(obsSlot(decoder, t1, 12), 11);  // a satellite already held still finds its slot
    EXPECT_EQ(decoder.obs_count, 64);
}

TEST(RtkDisplayOps, EnableCheckAndLogThroughThePageView) {
    RecordingRtkPage page;
    RecordingLog log;
    RtkDisplay display(page, log);
    display.enable_rtcm3_message(1005);
    display.enable_rtcm2_type(18);
    display.check_signal(RtkSignal::GpsL1);
    display.add_log_line("decode_rtcm3: type = 1005 len = 22");
    display.enable_gps_satellite(7);
    display.enable_gps_satellite(32);
    display.enable_gps_satellite(57);  // SBAS: no label
    display.enable_gps_satellite(0);
    display.enable_glonass_satellite(24);
    display.enable_glonass_satellite(25);
    // The whole set is compared, so a label lit for GPS 57, GPS 0 or GLONASS 25 would fail the
    // test just as a missing one would.
    EXPECT_EQ(page.lit(), (std::set<std::string>{"1005", "RTCM2 18", "GPS 7", "GPS 32", "GLONASS 24"}));
    EXPECT_EQ(page.checkedSignals(), std::set<std::string>{"GPS L1"});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"decode_rtcm3: type = 1005 len = 22"});
}

TEST(RtkDisplayOps, EachSignalChecksItsOwnBox) {
    const std::pair<RtkSignal, const char*> cases[] = {{RtkSignal::GpsL1, "GPS L1"},
                                                       {RtkSignal::GpsL2, "GPS L2"},
                                                       {RtkSignal::GlonassL1, "GLONASS L1"},
                                                       {RtkSignal::GlonassL2, "GLONASS L2"}};
    for (const auto& [signal, box] : cases) {
        // Each signal gets a new page. On a shared page the boxes would add up, and a signal that
        // checked a second box could go unnoticed.
        RecordingRtkPage page;
        RecordingLog log;
        RtkDisplay display(page, log);
        display.check_signal(signal);
        EXPECT_EQ(page.checkedSignals(), std::set<std::string>{box});
    }
}

}  // namespace

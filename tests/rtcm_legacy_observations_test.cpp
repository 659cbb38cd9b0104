// The legacy observation messages 1001-1004 and 1009-1012 read whole, against gpsd's gpsdecode on
// the recordings that hold them: header, satellites and their strengths; and short messages.
#include "rtcm/Rtcm3LegacyObservations.h"
#include "rtk/Rtcm3TestFrames.h"
#include "rtk/GpsdecodedFrames.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using rtktest::RecordedFrame;
using rtktest::splitFrames;

// Each parameter is the file name of one recording, so a mismatch is reported against the
// recording it came from.
class RecordedLegacyObservations : public testing::TestWithParam<const char*> {};

TEST_P(RecordedLegacyObservations, EachMessageReadsAsGpsdecodeReadsIt) {
    // Frames and reports are paired by index alone: frame k is judged against report k, so both
    // must list the same messages in the same order.
    REQUIRE_GPSDECODED_FRAMES(frames, data, reports, GetParam());
    int read = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const RecordedFrame& f = frames[k];
        const QJsonObject& report = (*reports)[k];
        // The three bytes skipped are the preamble and the length field; the reader is given the
        // message alone.
        const auto observations =
            readLegacyObservations(data.data() + f.offset + 3, static_cast<std::size_t>(f.messageLength));
        // Types outside the legacy set must be refused, which also checks that the reader and
        // isLegacyObservation agree.
        if (!isLegacyObservation(f.type)) {
            EXPECT_FALSE(observations.has_value());
            continue;
        }
        SCOPED_TRACE(testing::Message() << "frame " << k << ", type " << f.type);
        ASSERT_TRUE(observations.has_value());
        ++read;
        // gpsdecode names the GLONASS time of day "tow" too.
        EXPECT_EQ(observations->header.stationId, report["station_id"].toInt());
        EXPECT_EQ(static_cast<double>(observations->header.epoch), report["tow"].toDouble());
        EXPECT_EQ(observations->header.synchronous, report["sync"].toString() == "true");
        const QJsonArray satellites = report["satellites"].toArray();
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the same i.
        ASSERT_EQ(observations->count, satellites.size());
        for (int i = 0; i < observations->count; ++i) {
            const LegacySatellite& satellite = observations->satellites[static_cast<std::size_t>(i)];
            const QJsonObject expected = satellites[i].toObject();
            EXPECT_EQ(satellite.number, expected["ident"].toInt());
            // The basic types carry no signal strength, so only the satellite number can be
            // compared for them.
            if (!isExtendedLegacyObservation(f.type)) continue;
            // Strengths are kept as raw counts of 0.25 dB-Hz: a count of 160 is 40.0.
            EXPECT_DOUBLE_EQ(satellite.l1Strength * 0.25, expected["L1"].toObject()["CNR"].toDouble());
            if (hasL2LegacyObservation(f.type)) {
                EXPECT_DOUBLE_EQ(satellite.l2Strength * 0.25, expected["L2"].toObject()["CNR"].toDouble());
            }
        }
    }
    // Without this, a recording with no legacy observation would pass having compared nothing.
    EXPECT_GT(read, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedData, RecordedLegacyObservations,
                         testing::Values("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "rtcm3_bndm_legacy.rtcm3",
                                         "rtcm3_usno_resync_14badframes.rtcm3"));

TEST(LegacyObservationsShort, AHeaderThatDoesNotFitIsNothingAndACutBlockIsLeftOut) {
    // A 1004 satellite block takes 125 bits, so three of them after the 64-bit header need 439
    // bits.
    const std::vector<std::uint8_t> message = rtktest::gpsObservations(1004, 7, 302420000, true, {3, 4, 5});
    ASSERT_TRUE(readLegacyObservations(message.data(), message.size()).has_value());
    EXPECT_EQ(readLegacyObservations(message.data(), message.size())->count, 3);
    // Two bytes short: the third block is cut.
    const auto cut = readLegacyObservations(message.data(), message.size() - 2);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->count, 2);
    // The header still gives the announced number of satellites, while count covers only the
    // blocks read whole.
    EXPECT_EQ(cut->header.satellites, 3);
    // The number and the GPS header take 64 bits: 8 bytes hold them, 7 do not.
    EXPECT_TRUE(readLegacyObservations(message.data(), 8).has_value());
    EXPECT_FALSE(readLegacyObservations(message.data(), 7).has_value());
    EXPECT_FALSE(readLegacyObservations(message.data(), 0).has_value());
    // A well-formed message longer than 8 bytes, so it is its type and not its length that gets it
    // refused.
    const std::vector<std::uint8_t> station = rtktest::message1005(7);
    EXPECT_FALSE(readLegacyObservations(station.data(), station.size()).has_value());
}

}  // namespace

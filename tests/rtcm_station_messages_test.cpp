// The station's position and descriptor messages read whole: against gpsd's gpsdecode on the
// recordings that hold 1005, 1006 and 1007, and on built 1008 and 1033 messages.
#include "rtcm/StationMessages.h"
#include "rtk/Rtcm3TestFrames.h"
#include "rtk/GpsdecodedFrames.h"
#include "support/Gpsdecode.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rtktest::BitWriter;
using rtktest::RecordedFrame;

// One test case per recorded stream, the parameter being its file name. Both readers run on each
// frame, so a reader must accept its own message types and turn down the others.
class RecordedStationMessages : public testing::TestWithParam<const char*> {};

TEST_P(RecordedStationMessages, EachReadsAsGpsdecodeReadsIt) {
    // Declares data, frames and reports in this scope and asserts equal counts, which is what lets
    // one index k pair a frame with its report below.
    REQUIRE_GPSDECODED_FRAMES(frames, data, reports, GetParam());
    int read = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const RecordedFrame& f = frames[k];
        const QJsonObject& report = (*reports)[k];
        // Skips the three header bytes, 0xD3 and the two that hold the length; messageLength
        // already leaves out header and CRC.
        const std::uint8_t* message = data.data() + f.offset + 3;
        const auto length = static_cast<std::size_t>(f.messageLength);
        SCOPED_TRACE(testing::Message() << "frame " << k << ", type " << f.type);
        const auto position = readStationPosition(message, length);
        const auto descriptors = readStationDescriptors(message, length);
        if (f.type == 1005 || f.type == 1006) {
            // Fatal, because the checks below dereference the optional.
            ASSERT_TRUE(position.has_value());
            ++read;
            EXPECT_EQ(position->stationId, report["station_id"].toInt());
            EXPECT_NEAR(position->x, report["x"].toDouble(), 1e-4);
            EXPECT_NEAR(position->y, report["y"].toDouble(), 1e-4);
            EXPECT_NEAR(position->z, report["z"].toDouble(), 1e-4);
            // Only 1006 carries an antenna height, so a 1005 must leave it unset rather than zero.
            EXPECT_EQ(position->antennaHeight.has_value(), f.type == 1006);
            if (position->antennaHeight) {
                EXPECT_NEAR(*position->antennaHeight, report["h"].toDouble(), 1e-4);
            }
        } else {
            EXPECT_FALSE(position.has_value());
        }
        if (f.type == 1007 || f.type == 1008 || f.type == 1033) {
            ASSERT_TRUE(descriptors.has_value());
            ++read;
            EXPECT_EQ(descriptors->stationId, report["station_id"].toInt());
            EXPECT_EQ(descriptors->antenna, report["desc"].toString().toStdString());
            EXPECT_EQ(descriptors->antennaSetupId, report["setup_id"].toInt());
        } else {
            EXPECT_FALSE(descriptors.has_value());
        }
    }
    // Without this, a recording in which no station message was found would pass with nothing
    // compared.
    EXPECT_GT(read, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedData, RecordedStationMessages,
                         testing::Values("rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3", "rtcm3_bndm_legacy.rtcm3",
                                         "rtcm3_usno_resync_14badframes.rtcm3",
                                         "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3"));

// Writes an 8-bit character count, then the characters. Returning the writer lets calls nest, the
// innermost being written first.
BitWriter& counted(BitWriter& w, const std::string& text) {
    w.put(text.size(), 8);
    for (const char c : text) w.put(static_cast<unsigned char>(c), 8);
    return w;
}

TEST(StationDescriptorMessages, SerialReceiverAndFirmwareAndShortMessages) {
    // Station 9, a 5-character descriptor and a 3-character serial; the builder cycles letters
    // from A and digits from 0, giving "ABCDE" and "012".
    const std::vector<std::uint8_t> with1008 = rtktest::message1008(9, 5, 3);
    const auto antenna = readStationDescriptors(with1008.data(), with1008.size());
    ASSERT_TRUE(antenna.has_value());
    EXPECT_EQ(antenna->stationId, 9);
    EXPECT_EQ(antenna->antenna, "ABCDE");
    EXPECT_EQ(antenna->antennaSerial, "012");
    EXPECT_EQ(antenna->receiver, "");

    BitWriter w;
    // 4095 is the largest value the 12-bit station field holds.
    w.put(1033, 12).put(4095, 12);
    counted(w, "TRM57971.00     NONE");
    w.put(3, 8);
    // Written from the inside out: antenna serial, receiver, firmware, receiver serial.
    counted(counted(counted(counted(w, "1441112501"), "TRIMBLE NETR9"), "4.85"), "5034K69041");
    // Every field so far ends on a byte boundary, so padTo(0) adds nothing and the last serial
    // character is the last byte.
    const std::vector<std::uint8_t> message = w.padTo(0).bytes();
    const auto full = readStationDescriptors(message.data(), message.size());
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->stationId, 4095);
    EXPECT_EQ(full->antenna, "TRM57971.00     NONE");
    EXPECT_EQ(full->antennaSetupId, 3);
    EXPECT_EQ(full->antennaSerial, "1441112501");
    EXPECT_EQ(full->receiver, "TRIMBLE NETR9");
    EXPECT_EQ(full->firmware, "4.85");
    EXPECT_EQ(full->receiverSerial, "5034K69041");
    // A count that runs past the message: nothing, and no read beyond it.
    EXPECT_FALSE(readStationDescriptors(message.data(), message.size() - 1).has_value());
    const std::vector<std::uint8_t> station = rtktest::message1005(7);
    // A 1005 takes 19 bytes, so 18 cut into its last coordinate.
    EXPECT_FALSE(readStationPosition(station.data(), station.size() - 1).has_value());
    EXPECT_FALSE(readStationDescriptors(station.data(), station.size()).has_value());
}

}  // namespace

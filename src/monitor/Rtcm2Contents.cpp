/*
 * Unpacks the data words of an RTCM 2 message into bytes and passes what they hold to the stream
 * model. The message is recorded first, because the epoch bookkeeping needs the row and its
 * arrival time. Correction messages then open an epoch before their satellites are added to it,
 * and a station position replaces the one held.
 */
#include "monitor/Rtcm2Contents.h"

#include "monitor/ObservationTime.h"
#include "rtcm/BitReader.h"
#include "rtcm/Rtcm2Corrections.h"

#include <array>

namespace {

constexpr std::int64_t kHourMs = 3600LL * 1000;

// The data words as one bit string, three bytes a word.
struct DataBits {
    // Room for 31 data words, so a message may have at most 33 words with its two header words.
    std::array<std::uint8_t, 3 * 31> bytes{};
    std::size_t count = 0;
};

DataBits dataBits(const Rtcm2WordReader::Message& message) {
    DataBits out;
    // Words 0 and 1 are the header. A message with nothing after them leaves `count` at 0.
    for (int i = 2; i < message.wordCount; ++i) {
        const std::uint32_t word = message.words[static_cast<std::size_t>(i)];
        out.bytes[out.count++] = static_cast<std::uint8_t>(word >> 16);
        out.bytes[out.count++] = static_cast<std::uint8_t>(word >> 8);
        out.bytes[out.count++] = static_cast<std::uint8_t>(word);
    }
    return out;
}

void readCorrections(const DataBits& data, Constellation constellation, StreamModel& model) {
    BitReader bits(data.bytes.data(), data.count);
    // Three bytes make one word again, so 15 bytes are passed on as 5 data words.
    const int satellites = rtcm2CorrectionCount(static_cast<int>(data.count / 3));
    for (int i = 0; i < satellites; ++i) {
        // Reading a correction also moves `bits` on to the next one.
        const int id = readRtcm2Correction(bits).satelliteId;
        // GPS satellite 32 is sent as 0.
        model.addSatellite(constellation, id == 0 && constellation == Constellation::GPS ? 32 : id, 0, 0x1);
    }
}

void readStationPosition(const DataBits& data, const Rtcm2Header& header, StreamModel& model) {
    BitReader bits(data.bytes.data(), data.count);
    const double x = static_cast<double>(bits.signedBits(32)) * 0.01;
    const double y = static_cast<double>(bits.signedBits(32)) * 0.01;
    const double z = static_cast<double>(bits.signedBits(32)) * 0.01;
    // Checked before the station is touched, so a message that is too short leaves the earlier
    // position in place.
    if (bits.overrun()) return;
    StreamModel::Station& station = model.station();
    station.id = header.stationId;
    station.positionMessage = 3;
    station.position = Ecef{x, y, z};
    // A height from an earlier message must not be combined with this position.
    station.antennaHeight.reset();
}

}  // namespace

void readRtcm2Message(const Rtcm2WordReader::Message& message, StreamModel& model, StreamModel::TimePoint now) {
    const Rtcm2Header header = message.header();
    const int type = header.type;
    StreamModel::MessageRow& row = model.recordMessage(2, type, 3 * message.wordCount, now);
    // The Z-count in milliseconds of the hour: 100 becomes 60000.
    const std::int64_t stamp = static_cast<std::int64_t>(header.zCount) * 600;
    const DataBits data = dataBits(message);
    switch (type) {
        case 1:
        case 9:
            model.observationEpoch(row, stamp, kHourMs, latencyOfZCount(header.zCount, now));
            model.beginEpoch(Constellation::GPS, stamp);
            readCorrections(data, Constellation::GPS, model);
            break;
        case 31:
        case 34:
            model.beginEpoch(Constellation::GLONASS, stamp);
            readCorrections(data, Constellation::GLONASS, model);
            break;
        case 18:
        case 19:
        case 20:
        case 21:
            model.observationEpoch(row, stamp, kHourMs, latencyOfZCount(header.zCount, now));
            break;
        case 3:
            readStationPosition(data, header, model);
            break;
        default:
            break;
    }
}

#include "rtk/Rtcm3.h"

#include "rtcm/BitReader.h"
#include "rtcm/Crc24q.h"
#include "rtcm/Rtcm3Frame.h"
#include "rtcm/Rtcm3LegacyObservations.h"
#include "rtk/EpochAlign.h"
#include "rtk/ObsTable.h"
#include "rtk/RtkDisplay.h"
#include "rtk/SatNumber.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Where a message's fields after its number begin in frame_buf, which holds the whole frame.
constexpr int kAfterType = kRtcm3HeaderBits + kRtcm3TypeBits;

std::uint32_t u(const RtkDecoder& decoder, int pos, int len) { return frameBits(decoder, pos, len); }

int messageBits(const RtkDecoder& decoder) { return 8 * decoder.frame_len; }

RtkDisplay* displayOf(RtkDecoder& decoder) { return decoder.display; }

void check(RtkDecoder& decoder, RtkSignal signal) {
    if (RtkDisplay* display = displayOf(decoder)) display->check_signal(signal);
}

// The indicators of an accepted message: its own and those of its signals.
void showMessage(RtkDecoder& decoder, int type) {
    if (RtkDisplay* display = displayOf(decoder)) display->enable_rtcm3_message(type);
    switch (type) {
        case 1001:
        case 1002:
            check(decoder, RtkSignal::GpsL1);
            break;
        case 1003:
        case 1004:
            check(decoder, RtkSignal::GpsL1);
            check(decoder, RtkSignal::GpsL2);
            break;
        case 1009:
        case 1010:
            check(decoder, RtkSignal::GlonassL1);
            break;
        case 1011:
        case 1012:
            check(decoder, RtkSignal::GlonassL1);
            check(decoder, RtkSignal::GlonassL2);
            break;
        default:
            break;
    }
}

int obsHeader(RtkDecoder& decoder, int* sync, bool glonass) {
    BitReader bits(decoder.frame_buf, static_cast<std::size_t>(std::clamp(decoder.frame_len, 0, kRtkFrameBufSize)));
    bits.skip(kAfterType);
    const LegacyObservationHeader header = readLegacyObservationHeader(bits, glonass);
    if (bits.overrun()) return -1;
    if (decoder.station_id != 0 && decoder.station_id != header.stationId) return -1;
    if (glonass)
        alignGlonassDay(decoder, header.epoch * 0.001);
    else
        alignWeek(decoder, header.epoch * 0.001);
    if (sync) *sync = header.synchronous ? 1 : 0;
    return header.satellites;
}

// 1001, 1003, 1009, 1011: the header only.
int decodeObsWithoutSatellites(RtkDecoder& decoder, int type, bool glonass) {
    int sync = 0;
    if (obsHeader(decoder, &sync, glonass) < 0) return kRtkRejected;
    showMessage(decoder, type);
    return kRtkObservation;
}

// 1002, 1004, 1010, 1012: the header, then one block per satellite.
int decodeObsWithSatellites(RtkDecoder& decoder, int type, bool glonass) {
    int sync = 0;
    const int count = obsHeader(decoder, &sync, glonass);
    if (count < 0) return kRtkRejected;
    const int block_bits = legacyObservationBlockBits(type);
    int pos = kAfterType + (glonass ? kGlonassLegacyHeaderBits : kGpsLegacyHeaderBits);
    for (int i = 0; i < count && decoder.obs_count < kRtkMaxObs && pos + block_bits <= messageBits(decoder); ++i) {
        const int id = static_cast<int>(u(decoder, pos, kLegacySatelliteNumberBits));
        pos += block_bits;
        int sat = 0;
        if (glonass)
            sat = satNumber(GnssSystem::GLONASS, id);
        else if (id >= 40)
            sat = satNumber(GnssSystem::SBAS, id + 80);
        else
            sat = satNumber(GnssSystem::GPS, id);
        if (sat == 0) continue;
        epochCheck(decoder, decoder.epoch_time);
        obsSlot(decoder, decoder.epoch_time, sat);
        if (RtkDisplay* display = displayOf(decoder)) {
            if (glonass)
                display->enable_glonass_satellite(sat);
            else if (id < 40)
                display->enable_gps_satellite(sat);
        }
    }
    showMessage(decoder, type);
    if (type == 1004 || type == 1012) decoder.epoch_complete = sync ? 0 : 1;
    return kRtkObservation;
}

int decodeStation(RtkDecoder& decoder, int type) {
    const int bits = messageBits(decoder);
    bool accepted = false;
    switch (type) {
        case 1005:
            accepted = bits == 176;
            break;
        case 1006:
            accepted = bits >= 192;
            break;
        case 1007: {
            const int n = static_cast<int>(u(decoder, 48, 8));
            accepted = bits >= 8 * n + 64;
            break;
        }
        case 1008: {
            const int n = static_cast<int>(u(decoder, 48, 8));
            const int m = static_cast<int>(u(decoder, 64 + 8 * n, 8));
            accepted = bits >= 8 * (n + m) + 72;
            break;
        }
        default:
            break;
    }
    if (!accepted) return kRtkRejected;
    decoder.station_id = static_cast<int>(u(decoder, kAfterType, 12));
    showMessage(decoder, type);
    return kRtkStation;
}

}  // namespace

int rtcm3FeedByte(RtkDecoder& decoder, std::uint8_t byte) {
    // A state that no stream can produce (the RTCM 2 reader never leaves more than 99 bytes)
    // still must not write past the buffer: drop the frame and hunt.
    if (decoder.frame_pos < 0 || decoder.frame_pos >= kRtkFrameBufSize) decoder.frame_pos = 0;
    if (decoder.frame_pos == 0) {
        if (byte != kRtcm3Preamble) return kRtkNone;
        decoder.frame_buf[0] = byte;
        decoder.frame_pos = 1;
        return kRtkNone;
    }
    decoder.frame_buf[decoder.frame_pos++] = byte;
    // frame_len: the frame without its check; the reserved bits are not looked at.
    constexpr int kHeader = static_cast<int>(kRtcm3HeaderBytes);
    constexpr int kCheck = static_cast<int>(kRtcm3CheckBytes);
    if (decoder.frame_pos == kHeader)
        decoder.frame_len = static_cast<int>(rtcm3MessageLength(decoder.frame_buf)) + kHeader;
    if (decoder.frame_pos < kHeader || decoder.frame_pos < decoder.frame_len + kCheck) return kRtkNone;
    decoder.frame_pos = 0;
    const int length = decoder.frame_len;
    if (length < 0 || length + kCheck > kRtkFrameBufSize ||
        crc24q(decoder.frame_buf, static_cast<std::size_t>(length)) !=
            rtcm3CarriedCheck(decoder.frame_buf, static_cast<std::size_t>(length + kCheck))) {
        char line[64];
        std::snprintf(line, sizeof line, "rtcm2 partity error: len = %d", length);
        rtkLog(decoder, line);
        return kRtkRejected;
    }
    return decodeRtcm3(decoder);
}

int decodeRtcm3(RtkDecoder& decoder) {
    const int type = static_cast<int>(frameBits(decoder, kRtcm3HeaderBits, kRtcm3TypeBits));
    char line[64];
    std::snprintf(line, sizeof line, "decode_rtcm3: type = %d len = %d", type, decoder.frame_len);
    rtkLog(decoder, line);

    int result = kRtkNone;
    switch (type) {
        case 1001:
            result = decodeObsWithoutSatellites(decoder, type, false);
            break;
        case 1002:
            result = decodeObsWithSatellites(decoder, type, false);
            break;
        case 1003:
            result = decodeObsWithoutSatellites(decoder, type, false);
            break;
        case 1004:
            result = decodeObsWithSatellites(decoder, type, false);
            break;
        case 1005:
        case 1006:
        case 1007:
        case 1008:
            result = decodeStation(decoder, type);
            break;
        case 1009:
            result = decodeObsWithoutSatellites(decoder, type, true);
            break;
        case 1010:
            result = decodeObsWithSatellites(decoder, type, true);
            break;
        case 1011:
            result = decodeObsWithoutSatellites(decoder, type, true);
            break;
        case 1012:
            result = decodeObsWithSatellites(decoder, type, true);
            break;
        default:
            break;
    }

    std::snprintf(decoder.summary_text, sizeof decoder.summary_text, "RTCM3: type = %d len = %3d", type,
                  decoder.frame_len);
    rtkLog(decoder, decoder.summary_text);
    return result;
}

int decodeGpsObsHeader(RtkDecoder& decoder, int* sync) { return obsHeader(decoder, sync, false); }

int decodeGlonassObsHeader(RtkDecoder& decoder, int* sync) { return obsHeader(decoder, sync, true); }

#include "rtk/Rtcm2.h"

#include "rtcm/Rtcm2Words.h"
#include "rtk/EpochAlign.h"
#include "rtk/ObsTable.h"
#include "rtk/Rtcm3.h"
#include "rtk/RtkDisplay.h"
#include "rtk/SatNumber.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

std::uint32_t u(const RtkDecoder& decoder, int pos, int len) { return frameBits(decoder, pos, len); }

void showType(RtkDecoder& decoder, int type) {
    if (decoder.display) decoder.display->enable_rtcm2_type(type);
}

// Ends the current message or the hunt for one: the two last parity bits stay for the next word.
void backToHunting(RtkDecoder& decoder) {
    decoder.frame_pos = 0;
    decoder.word_reg &= 3u;
}

// "%7.1f" without the process locale, which may have been set to a decimal comma.
void formatFixed71(double value, char (&out)[32]) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::fixed, 1);
    const std::size_t length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - digits) : 0;
    digits[length] = '\0';
    std::snprintf(out, sizeof out, "%7s", digits);
}

int decodeType3(RtkDecoder& decoder) {
    if (8 * decoder.frame_len < 144) return kRtkRejected;
    showType(decoder, 3);
    return kRtkStation;
}

// Types 18 and 19: the same header and satellite blocks; only type 18 logs its rejections.
int decodeType1819(RtkDecoder& decoder, int type) {
    const int bits = 8 * decoder.frame_len;
    if (bits < 72) {
        if (type == 18) rtkLog(decoder, "rtcm2 18 length error");
        return kRtkRejected;
    }
    const std::uint32_t frequency = u(decoder, 48, 2);
    const double time_of_measurement = u(decoder, 52, 20) * 1e-6;
    if (frequency & 1u) {
        if (type == 18) rtkLog(decoder, "rtcm2 18 not supported frequency");
        return kRtkRejected;
    }
    int sync = 1;
    for (int pos = 72; pos + 48 <= bits && decoder.obs_count < kRtkMaxObs; pos += 48) {
        sync = static_cast<int>(u(decoder, pos, 1));
        const bool glonass = u(decoder, pos + 2, 1) != 0;
        int id = static_cast<int>(u(decoder, pos + 3, 5));
        if (id == 0) id = 32;
        const int sat = satNumber(glonass ? GnssSystem::GLONASS : GnssSystem::GPS, id);
        if (sat == 0) continue;
        GnssTime t = timeShift(decoder.epoch_time, time_of_measurement);
        if (glonass) t = utcToGps(t);
        epochCheck(decoder, t);
        obsSlot(decoder, t, sat);
    }
    showType(decoder, type);
    decoder.epoch_complete = sync ? 0 : 1;
    return kRtkObservation;
}

// Checks the word in the register's bits 29..0 (bits 31 and 30: D29* and D30* of the previous
// word); on success its three data bytes, upright, go to data.
bool takeWord(std::uint32_t word, std::uint8_t* data) {
    const std::optional<std::uint32_t> upright = checkGpsWordParity(word);
    if (!upright) return false;
    const std::uint32_t bits = rtcm2DataBits(*upright);
    data[0] = static_cast<std::uint8_t>(bits >> 16);
    data[1] = static_cast<std::uint8_t>(bits >> 8);
    data[2] = static_cast<std::uint8_t>(bits);
    return true;
}

}  // namespace

int rtcm2FeedByte(RtkDecoder& decoder, std::uint8_t byte) {
    if (!isRtcm2DataByte(byte)) return kRtkNone;
    for (int i = 0; i < 6; ++i) {
        decoder.word_reg = (decoder.word_reg << 1) | ((byte >> i) & 1u);
        if (decoder.frame_pos == 0) {
            if (rtcm2LeadingByte(decoder.word_reg) == kRtcm2Preamble && takeWord(decoder.word_reg, decoder.frame_buf)) {
                decoder.frame_pos = 3;
                decoder.bit_count = 0;
            }
            continue;
        }
        if (++decoder.bit_count < kRtcm2WordBits) continue;
        decoder.bit_count = 0;
        std::uint8_t data[3];
        // A state that no stream can produce (a message holds at most 99 bytes) still must not
        // write past the buffer.
        if (decoder.frame_pos < 0 || decoder.frame_pos > kRtkFrameBufSize - 3) {
            backToHunting(decoder);
            continue;
        }
        if (!takeWord(decoder.word_reg, data)) {
            char line[48];
            std::snprintf(line, sizeof line, "rtcm2 partity error: i = %d", i);
            rtkLog(decoder, line);
            backToHunting(decoder);
            continue;
        }
        std::memcpy(decoder.frame_buf + decoder.frame_pos, data, 3);
        decoder.frame_pos += 3;
        if (decoder.frame_pos == 6) decoder.frame_len = 3 * rtcm2Header(decoder.frame_buf).dataWords + 6;
        if (decoder.frame_pos >= decoder.frame_len) {
            backToHunting(decoder);
            return decodeRtcm2(decoder);
        }
    }
    return kRtkNone;
}

int decodeRtcm2(RtkDecoder& decoder) {
    const Rtcm2Header header = rtcm2Header(decoder.frame_buf);
    const int type = header.type;
    char line[64];
    std::snprintf(line, sizeof line, "decode_rtcm2: type = %d len = %d", type, decoder.frame_len);
    rtkLog(decoder, line);

    const double z = header.zCount * 0.6;
    if (z >= 3600.0) return kRtkRejected;
    alignHour(decoder, z);
    const int station = header.stationId;
    decoder.seq_no = header.sequence;
    if (type == 3 || type == 22 || type == 23 || type == 24) decoder.station_id = station;
    if (decoder.station_id != 0 && decoder.station_id != station) return kRtkRejected;

    int result = kRtkNone;
    switch (type) {
        case 3:
            result = decodeType3(decoder);
            break;
        case 18:
        case 19:
            result = decodeType1819(decoder, type);
            break;
        case 23:
            showType(decoder, 23);
            result = kRtkStation;
            break;
        case 24:
            showType(decoder, 24);
            result = kRtkStation;
            break;
        default:
            break;
    }

    char zcount[32];
    formatFixed71(z, zcount);
    std::snprintf(decoder.summary_text, sizeof decoder.summary_text,
                  "RTCM2: type = %2d len = %3d zcnt = %s staid = %3d seqno = %1d", type, decoder.frame_len, zcount,
                  station, decoder.seq_no);
    rtkLog(decoder, decoder.summary_text);
    return result;
}

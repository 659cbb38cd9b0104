#include "rtk/Rtcm2.h"

#include "rtcm/BitReader.h"
#include "rtk/EpochAlign.h"
#include "rtk/ObsTable.h"
#include "rtk/RtkDisplay.h"
#include "rtk/SatNumber.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The len bits (1..32) of the message from bit pos on, the first one most significant; 0 for a
// field that runs past the message.
std::uint32_t u(std::span<const std::uint8_t> message, int pos, int len) {
    BitReader bits(message.data(), message.size());
    bits.skip(pos);
    return static_cast<std::uint32_t>(bits.unsignedBits(len));
}

void showType(RtkDecoder& decoder, int type) {
    if (decoder.display) decoder.display->enable_rtcm2_type(type);
}

// "%7.1f" without the process locale, which may have been set to a decimal comma.
void formatFixed71(double value, char (&out)[32]) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::fixed, 1);
    const std::size_t length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - digits) : 0;
    digits[length] = '\0';
    std::snprintf(out, sizeof out, "%7s", digits);
}

void decodeType3(RtkDecoder& decoder, std::span<const std::uint8_t> message) {
    if (8 * message.size() >= 144) showType(decoder, 3);
}

// Types 18 and 19: the same header and satellite blocks; only type 18 logs its rejections.
void decodeType1819(RtkDecoder& decoder, std::span<const std::uint8_t> message, int type) {
    const int bits = 8 * static_cast<int>(message.size());
    if (bits < 72) {
        if (type == 18) rtkLog(decoder, "rtcm2 18 length error");
        return;
    }
    const std::uint32_t frequency = u(message, 48, 2);
    const double time_of_measurement = u(message, 52, 20) * 1e-6;
    if (frequency & 1u) {
        if (type == 18) rtkLog(decoder, "rtcm2 18 not supported frequency");
        return;
    }
    int sync = 1;
    for (int pos = 72; pos + 48 <= bits && decoder.obs_count < kRtkMaxObs; pos += 48) {
        sync = static_cast<int>(u(message, pos, 1));
        const bool glonass = u(message, pos + 2, 1) != 0;
        int id = static_cast<int>(u(message, pos + 3, 5));
        if (id == 0) id = 32;
        const int sat = satNumber(glonass ? Constellation::GLONASS : Constellation::GPS, id);
        if (sat == 0) continue;
        GnssTime t = timeShift(decoder.epoch_time, time_of_measurement);
        if (glonass) t = utcToGps(t);
        epochCheck(decoder, t);
        obsSlot(decoder, t, sat);
    }
    showType(decoder, type);
    decoder.epoch_complete = sync ? 0 : 1;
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

void Rtcm2Reader::backToHunting() {
    // The two last parity bits stay for the next word.
    pos_ = 0;
    word_ &= 3u;
}

void Rtcm2Reader::feed(RtkDecoder& decoder, std::uint8_t byte) {
    if (!isRtcm2DataByte(byte)) return;
    for (int i = 0; i < 6; ++i) {
        word_ = (word_ << 1) | ((byte >> i) & 1u);
        if (pos_ == 0) {
            if (rtcm2LeadingByte(word_) == kRtcm2Preamble && takeWord(word_, message_.data())) {
                pos_ = 3;
                bits_ = 0;
            }
            continue;
        }
        if (++bits_ < kRtcm2WordBits) continue;
        bits_ = 0;
        std::uint8_t data[3];
        if (!takeWord(word_, data)) {
            char line[48];
            std::snprintf(line, sizeof line, "rtcm2 partity error: i = %d", i);
            rtkLog(decoder, line);
            backToHunting();
            continue;
        }
        // The header's length (at most 33 words) always fits the message buffer.
        std::memcpy(message_.data() + pos_, data, 3);
        pos_ += 3;
        if (pos_ == 6) len_ = 3 * rtcm2Header(message_.data()).dataWords + 6;
        if (pos_ >= len_) {
            backToHunting();
            // The rest of this byte's bits are not looked at for the next preamble.
            decodeRtcm2(decoder, std::span<const std::uint8_t>(message_.data(), static_cast<std::size_t>(len_)));
            return;
        }
    }
}

void decodeRtcm2(RtkDecoder& decoder, std::span<const std::uint8_t> message) {
    if (message.size() < 6) return;
    const Rtcm2Header header = rtcm2Header(message.data());
    const int type = header.type;
    const int length = static_cast<int>(message.size());
    char line[64];
    std::snprintf(line, sizeof line, "decode_rtcm2: type = %d len = %d", type, length);
    rtkLog(decoder, line);

    const double z = header.zCount * 0.6;
    if (z >= 3600.0) return;
    alignHour(decoder, z);
    const int station = header.stationId;
    decoder.seq_no = header.sequence;
    if (type == 3 || type == 22 || type == 23 || type == 24) decoder.station_id = station;
    if (decoder.station_id != 0 && decoder.station_id != station) return;

    switch (type) {
        case 3:
            decodeType3(decoder, message);
            break;
        case 18:
        case 19:
            decodeType1819(decoder, message, type);
            break;
        case 23:
        case 24:
            showType(decoder, type);
            break;
        default:
            break;
    }

    char zcount[32];
    formatFixed71(z, zcount);
    std::snprintf(decoder.summary_text, sizeof decoder.summary_text,
                  "RTCM2: type = %2d len = %3d zcnt = %s staid = %3d seqno = %1d", type, length, zcount, station,
                  decoder.seq_no);
    rtkLog(decoder, decoder.summary_text);
}

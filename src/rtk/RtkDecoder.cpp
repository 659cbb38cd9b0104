#include "rtk/RtkDecoder.h"

#include "rtcm/BitReader.h"
#include "rtk/RtkDisplay.h"

#include <cstring>

bool rtkDecoderReset(RtkDecoder& decoder) {
    decoder.station_id = 0;
    decoder.seq_no = 0;
    decoder.epoch_time = GnssTime{};
    decoder.summary_text[0] = '\0';
    decoder.epoch_complete = 0;
    decoder.frame_pos = 0;
    decoder.bit_count = 0;
    decoder.frame_len = 0;
    decoder.word_reg = 0;
    // Keeps a frame of one chunk from reading the bytes of an earlier one where a check reads
    // past what the frame itself filled.
    std::memset(decoder.frame_buf, 0, sizeof decoder.frame_buf);
    decoder.obs.fill(SatObservation{});
    decoder.obs_count = 0;
    decoder.obs_table_live = true;
    return true;
}

void rtkDecoderRelease(RtkDecoder& decoder) {
    decoder.obs_table_live = false;
    decoder.obs_count = 0;
}

std::uint32_t frameBits(const RtkDecoder& decoder, int pos, int len) {
    if (pos < 0 || len < 0 || len > 32 || pos > kRtkFrameBufSize * 8 - len) return 0;
    BitReader bits(decoder.frame_buf, sizeof decoder.frame_buf);
    bits.skip(pos);
    return static_cast<std::uint32_t>(bits.unsignedBits(len));
}

void rtkLog(RtkDecoder& decoder, const char* text) {
    if (decoder.display) decoder.display->add_log_line(text);
}

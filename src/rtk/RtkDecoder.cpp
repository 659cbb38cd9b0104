/*
 * Clears what was learnt from the stream field by field, since assigning a fresh RtkDecoder would
 * also lose the display and clock pointers.
 */
#include "rtk/RtkDecoder.h"

#include "rtk/RtkDisplay.h"

void rtkDecoderReset(RtkDecoder& decoder) {
    decoder.station_id = 0;
    decoder.seq_no = 0;
    decoder.epoch_time = GnssTime{};
    decoder.summary_text[0] = '\0';
    decoder.epoch_complete = 0;
    decoder.obs.fill(SatObservation{});
    decoder.obs_count = 0;
}

void rtkLog(RtkDecoder& decoder, const char* text) {
    if (decoder.display) decoder.display->add_log_line(text);
}

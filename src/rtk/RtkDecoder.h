// RtkDecoder: the state of the RTK monitor, shared by the RTCM 3 and RTCM 2 readers.
// It exists once for the program's life; every chunk starts with rtk_decoder_reset, so nothing
// of it survives from one chunk to the next.
#pragma once

#include "rtk/GnssTime.h"

#include <array>
#include <cstdint>

class Clock;
class RtkDisplay;

inline constexpr int kRtkMaxObs = 64;
inline constexpr int kRtkFrameBufSize = 1200;
inline constexpr int kRtkSummaryTextSize = 128;

// One slot of the observation table: which satellite was seen in which epoch (GPS time).
struct SatObservation {
    GnssTime time;
    std::uint8_t sat = 0;
};

struct RtkDecoder {
    int station_id = 0;                            // station the messages are accepted from; 0 = not yet known
    int seq_no = 0;                                // sequence number of the last RTCM 2 header
    GnssTime epoch_time;                           // current epoch (GPS time), the reference of the next alignment
    int obs_count = 0;                             // observation slots in use, 0..64
    std::array<SatObservation, kRtkMaxObs> obs{};  // the observation table
    char summary_text[kRtkSummaryTextSize] = {};
    int epoch_complete = 0;  // the last observation message of an epoch has been seen
    int frame_pos = 0;       // bytes held in frame_buf; 0 = hunting
    int bit_count = 0;       // bits gathered into the current RTCM 2 word, 0..29
    int frame_len = 0;       // expected frame length (meaning set by the reader that set it)
    std::uint8_t frame_buf[kRtkFrameBufSize] = {};
    std::uint32_t word_reg = 0;  // RTCM 2 bit shift register

    // The table is "created" by each reset and "released" at the end of each chunk: between the
    // two it may take satellites.
    bool obs_table_live = false;

    // Where the decoders show what they found, and the PC clock the first alignment of each chunk
    // reads. Not decoder state: the reset leaves them. Without a display nothing is shown; without
    // a clock the first alignment takes the zero time as "now".
    RtkDisplay* display = nullptr;
    const Clock* clock = nullptr;
};

// Clears the state and creates an empty observation table of 64 slots; false when the table
// cannot be created (it is held inside the decoder, so that never happens here).
bool rtkDecoderReset(RtkDecoder& decoder);

// Releases the observation table and sets obs_count to 0.
void rtkDecoderRelease(RtkDecoder& decoder);

// The len bits (0..32) of frame_buf from bit pos on, the first one most significant (bit i is
// bit 7 - i mod 8 of byte i div 8); 0 for any bit beyond the buffer.
std::uint32_t frameBits(const RtkDecoder& decoder, int pos, int len);

// A log line through the decoder's display, if it has one.
void rtkLog(RtkDecoder& decoder, const char* text);

// RtkDecoder: what the RTK monitor has learnt from the stream so far, shared by its RTCM 2 and
// RTCM 3 readers: the station the messages are accepted from, the current epoch and the
// satellites seen in it. It lives from one connect (or change of stream mode) to the next, so
// that a message's epoch is aligned against the epoch before it, not against each read.
#pragma once

#include "rtk/GnssTime.h"

#include <array>
#include <cstdint>

class Clock;
class RtkDisplay;

inline constexpr int kRtkMaxObs = 64;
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

    // Where the decoders show what they found, and the PC clock the first alignment after a
    // reset reads. Not decoder state: the reset leaves them. Without a display nothing is shown;
    // without a clock the first alignment takes the zero time as "now".
    RtkDisplay* display = nullptr;
    const Clock* clock = nullptr;
};

// Forgets the station, the epoch and the observation table.
void rtkDecoderReset(RtkDecoder& decoder);

// A log line through the decoder's display, if it has one.
void rtkLog(RtkDecoder& decoder, const char* text);

// The RTCM 3 (RTCM 10403) reader of the RTK monitor: frames with CRC-24Q, messages
// 1001..1012 lighting message, signal and satellite indicators.
#pragma once

#include "rtk/RtkDecoder.h"

#include <cstdint>

// Results of the reader and the decoders. Nobody uses them; they say what happened.
inline constexpr int kRtkNone = 0;         // no complete frame, or a message without a handler
inline constexpr int kRtkRejected = -1;    // failed CRC, header, length, station or range check
inline constexpr int kRtkObservation = 1;  // an observation message was accepted
inline constexpr int kRtkStation = 5;      // a station message was accepted

// Feeds one byte; at the end of a frame checks its CRC and decodes it.
int rtcm3FeedByte(RtkDecoder& decoder, std::uint8_t byte);

// Decodes the frame in frame_buf (frame_len bytes before the CRC).
int decodeRtcm3(RtkDecoder& decoder);

// Satellite count, or -1 when the header is short or from another station; the synchronous flag
// in *sync. On success the epoch time has been aligned into epoch_time.
int decodeGpsObsHeader(RtkDecoder& decoder, int* sync);
int decodeGlonassObsHeader(RtkDecoder& decoder, int* sync);

// The RTCM 2 (RTCM 10402.3) reader of the RTK monitor: 6-of-8 bytes, 30-bit words
// with the GPS parity, message types 3, 18, 19, 23 and 24 lighting their type labels.
#pragma once

#include "rtk/RtkDecoder.h"

#include <cstdint>

// Feeds one byte; at the end of a message decodes it. Results as in Rtcm3.h: 0 nothing complete
// or a type without a handler, -1 a parity failure or a rejected message, 1 an accepted type 18
// or 19, 5 an accepted type 3, 23 or 24.
int rtcm2FeedByte(RtkDecoder& decoder, std::uint8_t byte);

// Decodes the message in frame_buf (frame_len bytes: the data bits of its words).
int decodeRtcm2(RtkDecoder& decoder);

// The RTCM 2 (RTCM 10402.3) reader of the RTK monitor: 6-of-8 bytes, 30-bit words
// with the GPS parity, message types 3, 18, 19, 23 and 24 lighting their type labels.
#pragma once

#include "rtk/RtkDecoder.h"

#include <cstdint>

// Feeds one byte; at the end of a message decodes it. Results as in Rtcm3.h: 0 nothing complete
// or a type without a handler, -1 a parity failure or a rejected message, 1 an accepted type 18
// or 19, 5 an accepted type 3, 23 or 24.
int rtcm2_feed_byte(RtkDecoder& decoder, std::uint8_t byte);

// Checks the 30-bit word in bits 29..0 of word (bits 31 and 30: D29* and D30* of the previous
// word). On success the three data bytes d1..d24, de-inverted, go to data (which may be null).
bool rtcm2_word_parity(std::uint32_t word, std::uint8_t* data);

// Decodes the message in frame_buf (frame_len bytes: the data bits of its words).
int decode_rtcm2(RtkDecoder& decoder);

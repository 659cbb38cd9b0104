// The RTCM 2 (RTCM 10402.3) reader of the RTK monitor: 6-of-8 bytes, 30-bit words with the GPS
// parity, message types 3, 18, 19, 23 and 24 lighting their type labels. The reader keeps a
// message begun in one read until the next completes it.
#pragma once

#include "rtcm/Rtcm2Words.h"
#include "rtk/RtkDecoder.h"

#include <array>
#include <cstdint>
#include <span>

class Rtcm2Reader {
public:
    // Feeds one byte; at the end of a message decodes it into the decoder.
    void feed(RtkDecoder& decoder, std::uint8_t byte);
    // Drops a message begun and hunts for the next preamble.
    void reset() { *this = Rtcm2Reader{}; }

    // Bytes of the message being gathered (0 = hunting) and the length its header announced.
    int messageBytes() const { return pos_; }
    int messageLength() const { return len_; }
    // The bit shift register: the last 32 bits fed, the latest in bit 0.
    std::uint32_t wordRegister() const { return word_; }

private:
    void backToHunting();

    std::uint32_t word_ = 0;  // bit shift register
    int bits_ = 0;            // bits gathered into the current word, 0..29
    int pos_ = 0;             // bytes held in message_; 0 = hunting
    int len_ = 0;             // the message's length in bytes, from its header
    std::array<std::uint8_t, 3 * kRtcm2MaxWords> message_{};
};

// Decodes a whole message: the data bits of its words, three bytes per word.
void decodeRtcm2(RtkDecoder& decoder, std::span<const std::uint8_t> message);

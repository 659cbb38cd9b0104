// Test-side RTCM 2 (RTCM 10402.3) encoder, written from the standards and independent of the
// decoders under test: 30-bit words with the GPS word parity of IS-GPS-200 (the equations for
// D25..D30 as index lists, data bits sent complemented when the previous word's D30 is 1),
// messages as two header words plus data words, and the 6-of-8 byte form (six bits per byte,
// first bit in bit 0, 0 and 1 in the two high bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class Rtcm2Encoder {
public:
    // d29Star, d30Star: the last two parity bits of the word before the first one.
    explicit Rtcm2Encoder(unsigned d29Star = 0, unsigned d30Star = 0) { setPreviousParity(d29Star, d30Star); }

    void setPreviousParity(unsigned d29Star, unsigned d30Star) {
        d29_ = d29Star & 1u;
        d30_ = d30Star & 1u;
    }

    // Parity bits D25..D30 (bit 5 = D25 ... bit 0 = D30) of 24 data bits d1..d24 (d1 = bit 23),
    // IS-GPS-200 table 20-XIV.
    static unsigned parity(std::uint32_t data, unsigned d29Star, unsigned d30Star) {
        auto d = [data](int i) { return (data >> (24 - i)) & 1u; };
        auto sum = [&](unsigned star, std::initializer_list<int> indexes) {
            unsigned v = star;
            for (int i : indexes) v ^= d(i);
            return v;
        };
        const unsigned D25 = sum(d29Star, {1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23});
        const unsigned D26 = sum(d30Star, {2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24});
        const unsigned D27 = sum(d29Star, {1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22});
        const unsigned D28 = sum(d30Star, {2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23});
        const unsigned D29 = sum(d30Star, {1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24});
        const unsigned D30 = sum(d29Star, {3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24});
        return (D25 << 5) | (D26 << 4) | (D27 << 3) | (D28 << 2) | (D29 << 1) | D30;
    }

    // Appends one word of 24 data bits; returns the index of its first bit in the stream.
    std::size_t word(std::uint32_t data) {
        const std::size_t first = bits.size();
        data &= 0xFFFFFFu;
        const unsigned p = parity(data, d29_, d30_);
        for (int i = 1; i <= 24; ++i) bits.push_back(static_cast<std::uint8_t>(((data >> (24 - i)) & 1u) ^ d30_));
        for (int i = 5; i >= 0; --i) bits.push_back(static_cast<std::uint8_t>((p >> i) & 1u));
        d29_ = (p >> 1) & 1u;
        d30_ = p & 1u;
        return first;
    }

    // A whole message: the header words (preamble 0x66, type, station; modified Z-count field,
    // sequence number, length = number of data words, health) and the data words. Returns the
    // index of its first bit.
    std::size_t message(unsigned type, unsigned station, unsigned zcountField, unsigned sequence,
                        const std::vector<std::uint32_t>& dataWords, unsigned health = 0) {
        const std::size_t first = word((0x66u << 16) | ((type & 0x3Fu) << 10) | (station & 0x3FFu));
        word(((zcountField & 0x1FFFu) << 11) | ((sequence & 7u) << 8) |
             ((static_cast<unsigned>(dataWords.size()) & 0x1Fu) << 3) | (health & 7u));
        for (std::uint32_t w : dataWords) word(w);
        return first;
    }

    // Raw bits, e.g. leading noise that shifts the words against the byte boundaries.
    void rawBits(std::initializer_list<int> values) {
        for (int v : values) bits.push_back(static_cast<std::uint8_t>(v & 1));
    }

    // The stream in the 6-of-8 form; a last partial byte is completed with zero bits.
    std::vector<std::uint8_t> bytes(bool inverted = false) const {
        std::vector<std::uint8_t> out;
        for (std::size_t at = 0; at < bits.size(); at += 6) {
            unsigned six = 0;
            for (int k = 0; k < 6; ++k) {
                const std::size_t i = at + static_cast<std::size_t>(k);
                if (i < bits.size()) six |= static_cast<unsigned>(bits[i]) << k;
            }
            if (inverted) six ^= 0x3Fu;
            out.push_back(static_cast<std::uint8_t>(0x40u | six));
        }
        return out;
    }

    // One whole message as 6-of-8 bytes, starting at a byte boundary with D29* = D30* = 0.
    static std::vector<std::uint8_t> encode(unsigned type, unsigned station, unsigned zcountField, unsigned sequence,
                                            const std::vector<std::uint32_t>& dataWords) {
        Rtcm2Encoder encoder;
        encoder.message(type, station, zcountField, sequence, dataWords);
        return encoder.bytes();
    }

    // D29 and D30 of the last word sent: the D29*, D30* of the next one.
    unsigned lastD29() const { return d29_; }
    unsigned lastD30() const { return d30_; }

    std::vector<std::uint8_t> bits;  // transmitted bits in order

private:
    unsigned d29_ = 0;
    unsigned d30_ = 0;
};

// Test-side RTCM 2 encoder, written from RTCM 10402.3 and IS-GPS-200 and independent of the
// decoder under test: 30-bit words with the six parity equations of IS-GPS-200 (20.3.5.2),
// data bits sent inverted when the previous word's D30 is 1, and the 6-of-8 byte format with the
// first bit of each six in bit 0 ("byte roll") and 01 in the top two bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rtktest {

class Rtcm2Encoder {
public:
    // Sets D29* and D30*, the last two parity bits of the word before the next one.
    void setPreviousParity(int d29, int d30) {
        d29_ = d29 & 1;
        d30_ = d30 & 1;
    }

    // One word of 24 data bits (d1 in bit 23).
    void word(std::uint32_t data) {
        int d[25] = {0};
        for (int i = 1; i <= 24; ++i) d[i] = (data >> (24 - i)) & 1;
        auto x = [&](std::initializer_list<int> idx) {
            int v = 0;
            for (const int i : idx) v ^= d[i];
            return v;
        };
        const int D25 = d29_ ^ x({1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23});
        const int D26 = d30_ ^ x({2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24});
        const int D27 = d29_ ^ x({1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22});
        const int D28 = d30_ ^ x({2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23});
        const int D29 = d30_ ^ x({1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24});
        const int D30 = d29_ ^ x({3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24});
        int sent[31] = {0};
        for (int i = 1; i <= 24; ++i) sent[i] = d[i] ^ d30_;
        sent[25] = D25;
        sent[26] = D26;
        sent[27] = D27;
        sent[28] = D28;
        sent[29] = D29;
        sent[30] = D30;
        for (int i = 1; i <= 30; ++i) bits_.push_back(sent[i]);
        d29_ = D29;
        d30_ = D30;
    }

    // A message: the two header words (preamble 0x66, type, station; modified Z-count field,
    // sequence number, length = number of data words, health) and the data words.
    void message(int type, int station, int zcountField, int sequence, const std::vector<std::uint32_t>& data,
                 int health = 0) {
        word((0x66u << 16) | (static_cast<std::uint32_t>(type & 0x3F) << 10) | (station & 0x3FF));
        word((static_cast<std::uint32_t>(zcountField & 0x1FFF) << 11) | ((sequence & 7) << 8) |
             ((static_cast<std::uint32_t>(data.size()) & 0x1F) << 3) | (health & 7));
        for (const std::uint32_t w : data) word(w & 0xFFFFFFu);
    }

    // Data words of type 18 or 19: the frequency/time word, then two words per satellite:
    // multiple-message (sync) bit, P-code bit, GLONASS bit, satellite ID (0 = 32), data quality,
    // loss-of-continuity, and the 32-bit phase or range.
    struct Satellite {
        int id = 0;
        bool glonass = false;
        bool moreFollow = false;
    };
    static std::vector<std::uint32_t> observationWords(int frequency, std::uint32_t timeOfMeasurementUs,
                                                       const std::vector<Satellite>& sats) {
        std::vector<std::uint32_t> words;
        words.push_back((static_cast<std::uint32_t>(frequency & 3) << 22) | (timeOfMeasurementUs & 0xFFFFFu));
        for (const Satellite& s : sats) {
            const std::uint32_t phase = 0x12345678u;
            words.push_back((static_cast<std::uint32_t>(s.moreFollow) << 23) | (1u << 22) |
                            (static_cast<std::uint32_t>(s.glonass) << 21) | ((s.id & 0x1F) << 16) | (2u << 13) |
                            (0u << 8) | (phase >> 24));
            words.push_back(phase & 0xFFFFFFu);
        }
        return words;
    }

    // The bits sent so far in 6-of-8 bytes, after the given leading bits; the last byte is
    // filled up with zero bits.
    std::vector<std::uint8_t> bytes(const std::vector<int>& leadingBits = {}) const {
        std::vector<int> all = leadingBits;
        all.insert(all.end(), bits_.begin(), bits_.end());
        while (all.size() % 6 != 0) all.push_back(0);
        std::vector<std::uint8_t> out;
        for (std::size_t b = 0; b < all.size(); b += 6) {
            std::uint8_t byte = 0x40;
            for (int k = 0; k < 6; ++k) byte |= static_cast<std::uint8_t>((all[b + k] & 1) << k);
            out.push_back(byte);
        }
        return out;
    }
    int lastD29() const { return d29_; }
    int lastD30() const { return d30_; }

    // One whole message as 6-of-8 bytes, words starting at byte boundaries, D29* = D30* = 0.
    static std::vector<std::uint8_t> encode(int type, int station, int zcountField, int sequence,
                                            const std::vector<std::uint32_t>& data) {
        Rtcm2Encoder encoder;
        encoder.message(type, station, zcountField, sequence, data);
        return encoder.bytes();
    }

private:
    int d29_ = 0;
    int d30_ = 0;
    std::vector<int> bits_;
};

}  // namespace rtktest

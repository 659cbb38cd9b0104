// RTCM 2 messages for the DGPS tests: the data fields of types 1/9 (GPS) and 31/34 (GLONASS)
// written back to back as the standard lays them out, and the header record of a message.
#pragma once

#include "support/Rtcm2TestEncoder.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rtcm2test {

// One satellite of a type 1/9 (GPS) or 31/34 (GLONASS) message, raw field values.
struct Satellite {
    unsigned scaleFactor = 0;  // 1 bit
    unsigned udre = 0;         // 2 bits
    unsigned id = 0;           // 5 bits
    int prc = 0;               // 16-bit two's complement
    int rrc = 0;               // 8-bit two's complement
    unsigned iod = 0;          // 8 bits (GPS)
    unsigned change = 0;       // 1 bit (GLONASS)
    unsigned tod = 0;          // 7 bits (GLONASS)
};

struct Header {
    unsigned type = 1;      // 6 bits
    unsigned station = 0;   // 10 bits
    unsigned zcount = 0;    // 13 bits
    unsigned sequence = 0;  // 3 bits
    unsigned health = 0;    // 3 bits
};

// A bit string built most significant bit first, for the data fields of a message.
class FieldWriter {
public:
    void put(unsigned value, int width) {
        for (int i = width - 1; i >= 0; --i) bits_.push_back(static_cast<std::uint8_t>((value >> i) & 1u));
    }
    // Data words of 24 bits; a last partial word is completed with the fill pattern 1010...
    std::vector<std::uint32_t> words() const {
        std::vector<std::uint32_t> out;
        for (std::size_t at = 0; at < bits_.size(); at += 24) {
            std::uint32_t word = 0;
            for (int k = 0; k < 24; ++k) {
                const std::size_t i = at + static_cast<std::size_t>(k);
                const unsigned bit = i < bits_.size() ? bits_[i] : (k % 2 == 0 ? 1u : 0u);
                word = (word << 1) | bit;
            }
            out.push_back(word);
        }
        return out;
    }

private:
    std::vector<std::uint8_t> bits_;
};

// Type 1/9 data words: per satellite scale factor, UDRE, id, PRC, RRC, IOD (40 bits).
inline std::vector<std::uint32_t> gpsDataWords(const std::vector<Satellite>& sats) {
    FieldWriter w;
    for (const Satellite& s : sats) {
        w.put(s.scaleFactor, 1);
        w.put(s.udre, 2);
        w.put(s.id, 5);
        w.put(static_cast<unsigned>(s.prc) & 0xFFFFu, 16);
        w.put(static_cast<unsigned>(s.rrc) & 0xFFu, 8);
        w.put(s.iod, 8);
    }
    return w.words();
}

// Type 31/34 data words: as type 1, with change-of-ephemeris flag and time of day for the IOD.
inline std::vector<std::uint32_t> glonassDataWords(const std::vector<Satellite>& sats) {
    FieldWriter w;
    for (const Satellite& s : sats) {
        w.put(s.scaleFactor, 1);
        w.put(s.udre, 2);
        w.put(s.id, 5);
        w.put(static_cast<unsigned>(s.prc) & 0xFFFFu, 16);
        w.put(static_cast<unsigned>(s.rrc) & 0xFFu, 8);
        w.put(s.change, 1);
        w.put(s.tod, 7);
    }
    return w.words();
}

// The encoder with the DGPS tests' header record.
class Encoder : public Rtcm2Encoder {
public:
    using Rtcm2Encoder::message;
    using Rtcm2Encoder::Rtcm2Encoder;
    std::size_t message(const Header& h, const std::vector<std::uint32_t>& dataWords) {
        return message(h.type, h.station, h.zcount, h.sequence, dataWords, h.health);
    }
};

}  // namespace rtcm2test

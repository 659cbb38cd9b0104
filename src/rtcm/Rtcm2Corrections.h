// The layout of one satellite's correction in the RTCM 2 differential messages (types 1 and 9
// for GPS, 31 and 34 for GLONASS): 40 bits that run on across the data words, so three
// corrections fill five words. The last eight bits are the issue of data for GPS and the change
// of ephemeris flag with the 7-bit time of day for GLONASS.
#pragma once

#include "rtcm/BitReader.h"

#include <cstdint>

inline constexpr int kRtcm2CorrectionBits = 40;

struct Rtcm2Correction {
    std::uint8_t scaleFactor = 0;  // 1 bit
    std::uint8_t udre = 0;         // 2 bits
    std::uint8_t satelliteId = 0;  // 5 bits; GPS satellite 32 is sent as 0
    std::int16_t pseudorangeCorrection = 0;
    std::int8_t rangeRateCorrection = 0;
    std::uint8_t last = 0;  // GPS: issue of data; GLONASS: change of ephemeris (top bit), time of day
};

// How many whole corrections `dataWords` data words hold.
constexpr int rtcm2CorrectionCount(int dataWords) { return dataWords * 24 / kRtcm2CorrectionBits; }

inline Rtcm2Correction readRtcm2Correction(BitReader& bits) {
    Rtcm2Correction correction;
    correction.scaleFactor = static_cast<std::uint8_t>(bits.unsignedBits(1));
    correction.udre = static_cast<std::uint8_t>(bits.unsignedBits(2));
    correction.satelliteId = static_cast<std::uint8_t>(bits.unsignedBits(5));
    correction.pseudorangeCorrection = static_cast<std::int16_t>(bits.signedBits(16));
    correction.rangeRateCorrection = static_cast<std::int8_t>(bits.signedBits(8));
    correction.last = static_cast<std::uint8_t>(bits.unsignedBits(8));
    return correction;
}

// RTCM 2 (RTCM 10402.x) DGPS decoder: takes the DIFF stream one 6-of-8 byte at a time, finds
// the 30-bit words and the messages, checks word parity, and keeps the satellite lists of the
// last message of types 1/9 (GPS) and of types 31/34 (GLONASS). Raw field values, no units.
#pragma once

#include "rtcm/Rtcm2Words.h"

#include <array>
#include <cstdint>

struct DgpsGpsEntry {
    std::uint8_t scaleFactor = 0;  // 1 bit
    std::uint8_t udre = 0;         // 2 bits
    std::uint8_t satelliteId = 0;  // 5 bits; the standard codes PRN 32 as 0
    std::int16_t pseudorangeCorrection = 0;
    std::int8_t rangeRateCorrection = 0;
    std::uint8_t issueOfData = 0;
};

struct DgpsGlonassEntry {
    std::uint8_t scaleFactor = 0;
    std::uint8_t udre = 0;
    std::uint8_t satelliteId = 0;
    std::int16_t pseudorangeCorrection = 0;
    std::int8_t rangeRateCorrection = 0;
    std::uint8_t changeOfEphemeris = 0;  // 1 bit
    std::uint8_t timeOfDay = 0;          // 7 bits, raw
};

struct DgpsDecoder {
    static constexpr int kListSize = 12;
    static constexpr int kMaxWords = kRtcm2MaxWords;  // two header words and up to 31 data words

    // Header of the last completed message.
    std::uint8_t messageType = 0;
    std::uint16_t stationId = 0;
    std::uint16_t modifiedZCount = 0;
    std::uint8_t sequenceNumber = 0;
    std::uint8_t dataWordCount = 0;
    std::uint8_t stationHealth = 0;

    std::uint8_t gpsCount = 0;
    std::array<DgpsGpsEntry, kListSize> gps{};
    std::uint8_t glonassCount = 0;
    std::array<DgpsGlonassEntry, kListSize> glonass{};

    // Message being assembled: 24 data bits of each word, most significant byte first.
    std::array<std::uint8_t, kMaxWords * 3> words{};
    std::uint8_t storePosition = 0;

    // Newest bit at bit 0; bits 29..0 the current word, bits 31/30 D29*/D30* of the previous one.
    std::uint32_t bitRegister = 0;
    std::uint8_t bitCount = 0;
    bool synchronised = false;
    bool inBody = false;
    std::uint8_t expectedDataWords = 0;
    std::uint8_t receivedDataWords = 0;
};

// Results of FeedDgpsByte besides the message types 1..63.
enum : int {
    kDgpsByteTaken = 0,      // word not complete, searching, or a carriage return
    kDgpsRejected = -1,      // not a 6-of-8 byte (state unchanged), or a parity failure (while
                             // searching: a look-alike preamble, and no good one later in the byte)
    kDgpsWordAccepted = -2,  // a word was accepted, its message is not complete yet
};

void initDgpsDecoder(DgpsDecoder& decoder);

// Feeds one received byte. Returns 0, -1, -2 as above, or the type of a completed message.
int feedDgpsByte(DgpsDecoder& decoder, std::uint8_t byte);

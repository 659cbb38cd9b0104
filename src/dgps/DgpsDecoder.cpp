#include "dgps/DgpsDecoder.h"

#include "rtcm/BitReader.h"
#include "rtcm/Rtcm2Corrections.h"
#include "rtcm/Rtcm2Words.h"

#include <algorithm>
#include <optional>

namespace {

// The preamble as it arrives when the word before ended in D30 = 1.
constexpr std::uint32_t kInvertedPreamble = kRtcm2Preamble ^ 0xFFu;

void shiftIn(DgpsDecoder& d, unsigned bit) { d.bitRegister = (d.bitRegister << 1) | (bit & 1u); }

// On success the register's data bits are left upright, as the word store expects them.
bool parityPasses(DgpsDecoder& d) {
    const std::optional<std::uint32_t> upright = checkGpsWordParity(d.bitRegister);
    if (!upright) return false;
    d.bitRegister = *upright;
    return true;
}

void storeWord(DgpsDecoder& d) {
    if (d.storePosition + 3 > static_cast<int>(d.words.size())) return;  // never past word 33
    const std::uint32_t data = rtcm2DataBits(d.bitRegister);
    d.words[d.storePosition++] = static_cast<std::uint8_t>(data >> 16);
    d.words[d.storePosition++] = static_cast<std::uint8_t>(data >> 8);
    d.words[d.storePosition++] = static_cast<std::uint8_t>(data);
}

// The byte's bits from `used` on start the next word.
void takeRemainingBits(DgpsDecoder& d, std::uint8_t byte, int used) {
    d.bitCount = static_cast<std::uint8_t>(6 - used);
    for (int i = used; i < 6; ++i) shiftIn(d, byte >> i);
}

// Entries counted by the data word count, at most the 12 a list holds. Only counted entries
// are filled; each reads words of the message only.
int satelliteCount(const DgpsDecoder& d) {
    return std::min(rtcm2CorrectionCount(d.dataWordCount), DgpsDecoder::kListSize);
}

// The corrections run on across the data words, after the two header words.
BitReader dataBits(const DgpsDecoder& d) { return BitReader(d.words.data() + 6, 3u * d.dataWordCount); }

template <class Entry>
void fillCommon(Entry& e, const Rtcm2Correction& c) {
    e.scaleFactor = c.scaleFactor;
    e.udre = c.udre;
    e.satelliteId = c.satelliteId;
    e.pseudorangeCorrection = c.pseudorangeCorrection;
    e.rangeRateCorrection = c.rangeRateCorrection;
}

void decodeGps(DgpsDecoder& d) {
    const int count = satelliteCount(d);
    d.gpsCount = static_cast<std::uint8_t>(count);
    BitReader bits = dataBits(d);
    for (int index = 0; index < count; ++index) {
        const Rtcm2Correction c = readRtcm2Correction(bits);
        DgpsGpsEntry& e = d.gps[index];
        fillCommon(e, c);
        e.issueOfData = c.last;
    }
}

void decodeGlonass(DgpsDecoder& d) {
    const int count = satelliteCount(d);
    d.glonassCount = static_cast<std::uint8_t>(count);
    BitReader bits = dataBits(d);
    for (int index = 0; index < count; ++index) {
        const Rtcm2Correction c = readRtcm2Correction(bits);
        DgpsGlonassEntry& e = d.glonass[index];
        fillCommon(e, c);
        e.changeOfEphemeris = static_cast<std::uint8_t>(c.last >> 7);
        e.timeOfDay = static_cast<std::uint8_t>(c.last & 0x7F);
    }
}

int decodeMessage(DgpsDecoder& d) {
    const Rtcm2Header header = rtcm2Header(d.words.data());
    d.messageType = static_cast<std::uint8_t>(header.type);
    d.stationId = static_cast<std::uint16_t>(header.stationId);
    d.modifiedZCount = static_cast<std::uint16_t>(header.zCount);
    d.sequenceNumber = static_cast<std::uint8_t>(header.sequence);
    d.dataWordCount = static_cast<std::uint8_t>(header.dataWords);
    d.stationHealth = static_cast<std::uint8_t>(header.health);
    switch (d.messageType) {
        case 1:
        case 9:
            decodeGps(d);
            break;
        case 31:
        case 34:
            decodeGlonass(d);
            break;
        default:
            break;
    }
    return d.messageType;
}

bool isPreamble(DgpsDecoder& d) {
    const unsigned top = (d.bitRegister >> 22) & 0xFFu;
    if (top == kRtcm2Preamble) return true;
    if (top != kInvertedPreamble) return false;
    d.bitRegister |= kRtcm2D30Star;  // inverted preamble: let the parity test turn the word upright
    return true;
}

}  // namespace

void initDgpsDecoder(DgpsDecoder& decoder) {
    decoder.messageType = 0;
    decoder.stationId = 0;
    decoder.modifiedZCount = 0;
    decoder.sequenceNumber = 0;
    decoder.dataWordCount = 0;
    decoder.stationHealth = 0;
    decoder.gpsCount = 0;
    decoder.glonassCount = 0;
    decoder.storePosition = 0;
    decoder.bitRegister = 0;
    decoder.bitCount = 0;
    decoder.synchronised = false;
    decoder.inBody = false;
    decoder.expectedDataWords = 0;
    decoder.receivedDataWords = 0;
}

int feedDgpsByte(DgpsDecoder& d, std::uint8_t byte) {
    if (byte == 13) return kDgpsByteTaken;
    if (!isRtcm2DataByte(byte)) return kDgpsRejected;

    int used = 0;
    while (d.bitCount < 30 && used < 6) {
        shiftIn(d, byte >> used);
        ++used;
        ++d.bitCount;
    }
    if (d.bitCount < 30) return kDgpsByteTaken;

    if (!d.synchronised) {
        // A look-alike preamble (the real one seen two bits early after a word ending in
        // D29 != D30, or data that happens to match) fails parity; the register is put back as
        // received and the search slides on bit by bit, so the real preamble is still found.
        bool failed = false;
        for (;;) {
            const std::uint32_t received = d.bitRegister;
            if (isPreamble(d)) {
                bool passes = parityPasses(d);
                if (!passes) {
                    d.bitRegister ^= kRtcm2D29Star;
                    passes = parityPasses(d);
                }
                if (passes) {
                    d.synchronised = true;
                    d.storePosition = 0;
                    storeWord(d);
                    takeRemainingBits(d, byte, used);
                    return kDgpsWordAccepted;
                }
                d.bitRegister = received;
                failed = true;
            }
            if (used >= 6) return failed ? kDgpsRejected : kDgpsByteTaken;
            shiftIn(d, byte >> used);
            ++used;
        }
    }

    if (!parityPasses(d)) {
        d.synchronised = false;
        d.inBody = false;
        d.bitCount = 0;
        return kDgpsRejected;
    }
    storeWord(d);
    takeRemainingBits(d, byte, used);
    if (!d.inBody) {
        d.expectedDataWords = static_cast<std::uint8_t>(rtcm2Header(d.words.data()).dataWords);
        if (d.expectedDataWords == 0) {
            d.synchronised = false;
            return decodeMessage(d);
        }
        d.inBody = true;
        d.receivedDataWords = 0;
        return kDgpsWordAccepted;
    }
    ++d.receivedDataWords;
    if (d.receivedDataWords == d.expectedDataWords) {
        d.synchronised = false;
        d.inBody = false;
        return decodeMessage(d);
    }
    return kDgpsWordAccepted;
}

#include "dgps/DgpsDecoder.h"

#include "platform/GpsWordParity.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint32_t kD29Star = 1u << 31;
constexpr std::uint32_t kD30Star = 1u << 30;

void shiftIn(DgpsDecoder& d, unsigned bit) { d.bitRegister = (d.bitRegister << 1) | (bit & 1u); }

// On success the register's data bits are left upright, as the word store expects them.
bool parityPasses(DgpsDecoder& d) {
    const std::optional<std::uint32_t> upright = CheckGpsWordParity(d.bitRegister);
    if (!upright) return false;
    d.bitRegister = *upright;
    return true;
}

void storeWord(DgpsDecoder& d) {
    if (d.storePosition + 3 > static_cast<int>(d.words.size())) return;  // never past word 33
    const std::uint32_t data = (d.bitRegister >> 6) & 0xFFFFFFu;
    d.words[d.storePosition++] = static_cast<std::uint8_t>(data >> 16);
    d.words[d.storePosition++] = static_cast<std::uint8_t>(data >> 8);
    d.words[d.storePosition++] = static_cast<std::uint8_t>(data);
}

// The byte's bits from `used` on start the next word.
void takeRemainingBits(DgpsDecoder& d, std::uint8_t byte, int used) {
    d.bitCount = static_cast<std::uint8_t>(6 - used);
    for (int i = used; i < 6; ++i) shiftIn(d, byte >> i);
}

// n bits of stored word k (1-based) starting at data bit d(f+1), most significant first.
unsigned field(const DgpsDecoder& d, int k, int f, int n) {
    const int at = (k - 1) * 3;
    const std::uint32_t data = (std::uint32_t{d.words[at]} << 16) | (std::uint32_t{d.words[at + 1]} << 8) |
                               std::uint32_t{d.words[at + 2]};
    return (data >> (24 - f - n)) & ((1u << n) - 1u);
}

std::int16_t signed16(unsigned value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }
std::int8_t signed8(unsigned value) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(value)); }

// Entries counted by the data word count, at most the 12 a list holds. Only counted entries
// are filled; each reads words of the message only (entry e needs data words up to the one the
// count guarantees), so no word past 33 is read.
int satelliteCount(const DgpsDecoder& d) { return std::min(d.dataWordCount * 3 / 5, DgpsDecoder::kListSize); }

template <class Entry>
void fillCommon(const DgpsDecoder& d, Entry& e, int index) {
    const int w = 3 + 5 * (index / 3);
    switch (index % 3) {
    case 0:
        e.scaleFactor = static_cast<std::uint8_t>(field(d, w, 0, 1));
        e.udre = static_cast<std::uint8_t>(field(d, w, 1, 2));
        e.satelliteId = static_cast<std::uint8_t>(field(d, w, 3, 5));
        e.pseudorangeCorrection = signed16(field(d, w, 8, 16));
        e.rangeRateCorrection = signed8(field(d, w + 1, 0, 8));
        break;
    case 1:
        e.scaleFactor = static_cast<std::uint8_t>(field(d, w + 1, 16, 1));
        e.udre = static_cast<std::uint8_t>(field(d, w + 1, 17, 2));
        e.satelliteId = static_cast<std::uint8_t>(field(d, w + 1, 19, 5));
        e.pseudorangeCorrection = signed16(field(d, w + 2, 0, 16));
        e.rangeRateCorrection = signed8(field(d, w + 2, 16, 8));
        break;
    default:
        e.scaleFactor = static_cast<std::uint8_t>(field(d, w + 3, 8, 1));
        e.udre = static_cast<std::uint8_t>(field(d, w + 3, 9, 2));
        e.satelliteId = static_cast<std::uint8_t>(field(d, w + 3, 11, 5));
        e.pseudorangeCorrection = signed16(field(d, w + 3, 16, 8) * 256 + field(d, w + 4, 0, 8));
        e.rangeRateCorrection = signed8(field(d, w + 4, 8, 8));
        break;
    }
}

void decodeGps(DgpsDecoder& d) {
    const int count = satelliteCount(d);
    d.gpsCount = static_cast<std::uint8_t>(count);
    for (int index = 0; index < count; ++index) {
        DgpsGpsEntry& e = d.gps[index];
        fillCommon(d, e, index);
        const int w = 3 + 5 * (index / 3);
        switch (index % 3) {
        case 0: e.issueOfData = static_cast<std::uint8_t>(field(d, w + 1, 8, 8)); break;
        case 1: e.issueOfData = static_cast<std::uint8_t>(field(d, w + 3, 0, 8)); break;
        default: e.issueOfData = static_cast<std::uint8_t>(field(d, w + 4, 16, 8)); break;
        }
    }
}

void decodeGlonass(DgpsDecoder& d) {
    const int count = satelliteCount(d);
    d.glonassCount = static_cast<std::uint8_t>(count);
    for (int index = 0; index < count; ++index) {
        DgpsGlonassEntry& e = d.glonass[index];
        fillCommon(d, e, index);
        const int w = 3 + 5 * (index / 3);
        int word = w + 1, first = 8;
        if (index % 3 == 1) word = w + 3, first = 0;
        if (index % 3 == 2) word = w + 4, first = 16;
        e.changeOfEphemeris = static_cast<std::uint8_t>(field(d, word, first, 1));
        e.timeOfDay = static_cast<std::uint8_t>(field(d, word, first + 1, 7));
    }
}

int decodeMessage(DgpsDecoder& d) {
    d.messageType = static_cast<std::uint8_t>(field(d, 1, 8, 6));
    d.stationId = static_cast<std::uint16_t>(field(d, 1, 14, 10));
    d.modifiedZCount = static_cast<std::uint16_t>(field(d, 2, 0, 13));
    d.sequenceNumber = static_cast<std::uint8_t>(field(d, 2, 13, 3));
    d.dataWordCount = static_cast<std::uint8_t>(field(d, 2, 16, 5));
    d.stationHealth = static_cast<std::uint8_t>(field(d, 2, 21, 3));
    switch (d.messageType) {
    case 1:
    case 9: decodeGps(d); break;
    case 31:
    case 34: decodeGlonass(d); break;
    default: break;
    }
    return d.messageType;
}

bool isPreamble(DgpsDecoder& d) {
    const unsigned top = (d.bitRegister >> 22) & 0xFFu;
    if (top == 0x66) return true;
    if (top != 0x99) return false;
    d.bitRegister |= kD30Star;  // inverted preamble: let the parity test turn the word upright
    return true;
}

}  // namespace

void InitDgpsDecoder(DgpsDecoder& decoder) {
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

int FeedDgpsByte(DgpsDecoder& d, std::uint8_t byte) {
    if (byte == 13) return kDgpsByteTaken;
    if ((byte & 0xC0) != 0x40) return kDgpsRejected;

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
                    d.bitRegister ^= kD29Star;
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
        d.expectedDataWords = static_cast<std::uint8_t>(field(d, 2, 16, 5));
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

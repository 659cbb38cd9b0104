#include "rtcm/EphemerisMessage.h"

#include "rtcm/BitReader.h"

#include <cmath>

// Field layouts: RTCM 10403.3, the ephemeris messages' data fields, in the order RTKLIB's rtcm3.c
// (decode_type1019 and its siblings) reads them.
namespace {

double scaled(std::uint64_t value, int power) { return std::ldexp(static_cast<double>(value), power); }

// The Keplerian orbit every constellation but GLONASS broadcasts in the same order, from Crs to
// the rate of right ascension: its harmonic corrections are `harmonicBits` wide (BeiDou's wider),
// toe `toeBits` wide in units of `toeScale` seconds.
void readOrbit(BitReader& bits, EphemerisMessage& out, int harmonicBits, int toeBits, std::uint32_t toeScale) {
    bits.skip(harmonicBits + 16 + 32 + harmonicBits);  // Crs, delta n, M0, Cuc
    out.eccentricity = scaled(bits.unsignedBits(32), -33);
    bits.skip(harmonicBits);  // Cus
    out.sqrtA = scaled(bits.unsignedBits(32), -19);
    out.toe = static_cast<std::uint32_t>(bits.unsignedBits(toeBits)) * toeScale;
    bits.skip(harmonicBits + 32 + harmonicBits + 32 + harmonicBits + 32 +
              24);  // Cic, Omega0, Cis, i0, Crc, omega, Omega dot
}

void readGps(BitReader& bits, EphemerisMessage& out) {
    out.constellation = Constellation::GPS;
    out.satellite = static_cast<int>(bits.unsignedBits(6));
    out.week = static_cast<int>(bits.unsignedBits(10));
    bits.skip(4 + 2 + 14);  // accuracy, L2 codes, IDOT
    out.issue = static_cast<int>(bits.unsignedBits(8));
    out.toc = static_cast<std::uint32_t>(bits.unsignedBits(16) * 16);
    bits.skip(8 + 16 + 22 + 10);  // af2, af1, af0, IODC
    readOrbit(bits, out, 16, 16, 16);
    bits.skip(8);  // TGD
    out.health = static_cast<int>(bits.unsignedBits(6));
    bits.skip(1 + 1);  // L2 P data flag, fit interval
}

void readQzss(BitReader& bits, EphemerisMessage& out) {
    out.constellation = Constellation::QZSS;
    out.satellite = static_cast<int>(bits.unsignedBits(4));
    out.toc = static_cast<std::uint32_t>(bits.unsignedBits(16) * 16);
    bits.skip(8 + 16 + 22);  // af2, af1, af0
    out.issue = static_cast<int>(bits.unsignedBits(8));
    readOrbit(bits, out, 16, 16, 16);
    bits.skip(14 + 2);  // IDOT, L2 codes
    out.week = static_cast<int>(bits.unsignedBits(10));
    bits.skip(4);  // accuracy
    out.health = static_cast<int>(bits.unsignedBits(6));
    bits.skip(8 + 10 + 1);  // TGD, IODC, fit interval
}

void readGalileo(BitReader& bits, EphemerisMessage& out) {
    out.constellation = Constellation::Galileo;
    out.satellite = static_cast<int>(bits.unsignedBits(6));
    out.week = static_cast<int>(bits.unsignedBits(12));
    out.issue = static_cast<int>(bits.unsignedBits(10));
    bits.skip(8 + 14);  // SISA, IDOT
    out.toc = static_cast<std::uint32_t>(bits.unsignedBits(14) * 60);
    bits.skip(6 + 21 + 31);  // af2, af1, af0
    readOrbit(bits, out, 16, 14, 60);
    bits.skip(10);  // BGD E5a/E1
    if (out.type == 1045) {
        const auto status = bits.unsignedBits(2), valid = bits.unsignedBits(1);
        out.health = static_cast<int>(status << 4 | valid << 3);
    } else {
        bits.skip(10);  // BGD E5b/E1
        const auto e5bStatus = bits.unsignedBits(2), e5bValid = bits.unsignedBits(1);
        const auto e1Status = bits.unsignedBits(2), e1Valid = bits.unsignedBits(1);
        out.health = static_cast<int>(e5bStatus << 7 | e5bValid << 6 | e1Status << 1 | e1Valid);
    }
}

void readBeiDou(BitReader& bits, EphemerisMessage& out) {
    out.constellation = Constellation::BeiDou;
    out.satellite = static_cast<int>(bits.unsignedBits(6));
    out.week = static_cast<int>(bits.unsignedBits(13));
    bits.skip(4 + 14);  // URAI, IDOT
    out.issue = static_cast<int>(bits.unsignedBits(5));
    out.toc = static_cast<std::uint32_t>(bits.unsignedBits(17) * 8);
    bits.skip(11 + 22 + 24 + 5);  // af2, af1, af0, AODC
    readOrbit(bits, out, 18, 17, 8);
    bits.skip(10 + 10);  // TGD1, TGD2
    out.health = static_cast<int>(bits.unsignedBits(1));
}

void readGlonass(BitReader& bits, EphemerisMessage& out) {
    out.constellation = Constellation::GLONASS;
    out.satellite = static_cast<int>(bits.unsignedBits(6));
    out.glonassChannel = static_cast<int>(bits.unsignedBits(5)) - 7;
    bits.skip(1 + 1 + 2 + 5 + 6 + 1);  // almanac health, its availability, P1, tk
    out.health = static_cast<int>(bits.unsignedBits(1));
    bits.skip(1);  // P2
    out.issue = static_cast<int>(bits.unsignedBits(7));
    out.toe = out.toc = static_cast<std::uint32_t>(out.issue) * 15 * 60;
    // The rest: the state vector, the clock and the system time parameters.
    bits.skip(3 * (24 + 27 + 5) + 1 + 11 + 2 + 1 + 22 + 5 + 5 + 1 + 4 + 11 + 2 + 1 + 11 + 32 + 5 + 22 + 1 + 7);
}

}  // namespace

std::optional<EphemerisMessage> readEphemerisMessage(const std::uint8_t* message, std::size_t length) {
    BitReader bits(message, length);
    EphemerisMessage out;
    out.type = static_cast<int>(bits.unsignedBits(12));
    switch (out.type) {
        case 1019:
            readGps(bits, out);
            break;
        case 1020:
            readGlonass(bits, out);
            break;
        case 1042:
            readBeiDou(bits, out);
            break;
        case 1044:
            readQzss(bits, out);
            break;
        case 1045:
        case 1046:
            readGalileo(bits, out);
            break;
        default:
            return std::nullopt;
    }
    if (bits.overrun()) return std::nullopt;
    return out;
}

#include "monitor/EphemerisMessages.h"

#include <cmath>

namespace {

// The interface documents' pi, by which semicircles become radians.
constexpr double kSemicircle = 3.1415926535898;

double scaled(std::int64_t value, int power) { return std::ldexp(static_cast<double>(value), power); }

struct Reader {
    BitReader& bits;
    double s(int width, int power) { return scaled(bits.signedBits(width), power); }
    double u(int width, int power) { return scaled(static_cast<std::int64_t>(bits.unsignedBits(width)), power); }
    double angle(int width, int power) { return s(width, power) * kSemicircle; }
    // GLONASS fields: a sign bit, then the magnitude.
    double signMagnitude(int width, int power) {
        const bool negative = bits.unsignedBits(1) != 0;
        const double magnitude = u(width - 1, power);
        return negative ? -magnitude : magnitude;
    }
};

// The orbit fields in the common order of 1019/1044/1045/1046 from Crs on (Galileo and QZSS) or
// of GPS's interleaved layout: each caller reads its own order, these read the shared tail of
// the Kepler set: M0, Cuc, e, Cus, sqrt(A).
void readAnomalyToSqrtA(Reader& r, KeplerEphemeris& k, int harmonicWidth, int harmonicPower) {
    k.m0 = r.angle(32, -31);
    k.cuc = r.s(harmonicWidth, harmonicPower);
    k.e = r.u(32, -33);
    k.cus = r.s(harmonicWidth, harmonicPower);
    k.sqrtA = r.u(32, -19);
}

// toe, Cic, Omega0, Cis, i0, Crc, omega, OmegaDot.
void readToeToOmegaDot(Reader& r, KeplerEphemeris& k, int toeWidth, double toeUnit, int harmonicWidth,
                       int harmonicPower, int radiusWidth, int radiusPower) {
    k.toe = static_cast<double>(r.bits.unsignedBits(toeWidth)) * toeUnit;
    k.cic = r.s(harmonicWidth, harmonicPower);
    k.omega0 = r.angle(32, -31);
    k.cis = r.s(harmonicWidth, harmonicPower);
    k.i0 = r.angle(32, -31);
    k.crc = r.s(radiusWidth, radiusPower);
    k.omega = r.angle(32, -31);
    k.omegaDot = r.angle(24, -43);
}

}  // namespace

std::optional<KeplerEphemeris> readKeplerEphemeris(BitReader& bits, int type) {
    Reader r{bits};
    KeplerEphemeris k;
    switch (type) {
        case 1019:  // GPS
            k.constellation = Constellation::GPS;
            k.satellite = static_cast<int>(bits.unsignedBits(6));
            bits.skip(10 + 4 + 2);  // week, URA, L2 codes
            k.iDot = r.angle(14, -43);
            bits.skip(8 + 16 + 8 + 16 + 22 + 10);  // IODE, toc, af2, af1, af0, IODC
            k.crs = r.s(16, -5);
            k.deltaN = r.angle(16, -43);
            readAnomalyToSqrtA(r, k, 16, -29);
            readToeToOmegaDot(r, k, 16, 16.0, 16, -29, 16, -5);
            break;
        case 1044:  // QZSS
            k.constellation = Constellation::QZSS;
            k.satellite = static_cast<int>(bits.unsignedBits(4));
            bits.skip(16 + 8 + 16 + 22 + 8);  // toc, af2, af1, af0, IODE
            k.crs = r.s(16, -5);
            k.deltaN = r.angle(16, -43);
            readAnomalyToSqrtA(r, k, 16, -29);
            readToeToOmegaDot(r, k, 16, 16.0, 16, -29, 16, -5);
            k.iDot = r.angle(14, -43);
            break;
        case 1045:  // Galileo F/NAV
        case 1046:  // Galileo I/NAV: the same orbit fields
            k.constellation = Constellation::Galileo;
            k.satellite = static_cast<int>(bits.unsignedBits(6));
            bits.skip(12 + 10 + 8);  // week, IODnav, SISA
            k.iDot = r.angle(14, -43);
            bits.skip(14 + 6 + 21 + 31);  // toc, af2, af1, af0
            k.crs = r.s(16, -5);
            k.deltaN = r.angle(16, -43);
            readAnomalyToSqrtA(r, k, 16, -29);
            readToeToOmegaDot(r, k, 14, 60.0, 16, -29, 16, -5);
            break;
        case 1042:  // BeiDou
            k.constellation = Constellation::BeiDou;
            k.satellite = static_cast<int>(bits.unsignedBits(6));
            bits.skip(13 + 4);  // week, URAI
            k.iDot = r.angle(14, -43);
            bits.skip(5 + 17 + 11 + 22 + 24 + 5);  // AODE, toc, a2, a1, a0, AODC
            k.crs = r.s(18, -6);
            k.deltaN = r.angle(16, -43);
            readAnomalyToSqrtA(r, k, 18, -31);
            readToeToOmegaDot(r, k, 17, 8.0, 18, -31, 18, -6);
            break;
        default:
            return std::nullopt;
    }
    if (bits.overrun() || k.satellite < 1) return std::nullopt;
    k.message = type;
    return k;
}

std::optional<GlonassEphemeris> readGlonassEphemeris(BitReader& bits) {
    Reader r{bits};
    GlonassEphemeris g;
    g.satellite = static_cast<int>(bits.unsignedBits(6));
    bits.skip(5 + 1 + 1 + 2 + 12 + 1 + 1);  // frequency channel, health, P1, tk, Bn, P2
    g.tb = static_cast<double>(bits.unsignedBits(7)) * 900.0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        g.velocity[axis] = r.signMagnitude(24, -20) * 1000.0;
        g.position[axis] = r.signMagnitude(27, -11) * 1000.0;
        g.acceleration[axis] = r.signMagnitude(5, -30) * 1000.0;
    }
    if (bits.overrun() || g.satellite < 1) return std::nullopt;
    return g;
}

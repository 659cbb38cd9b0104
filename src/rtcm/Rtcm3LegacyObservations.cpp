#include "rtcm/Rtcm3LegacyObservations.h"

namespace {

// Within an extended block, the bits before the L1 strength after the satellite number (GLONASS
// adds its 5-bit frequency channel and has a 25-bit pseudorange and 7-bit ambiguity), and the
// L2 fields before the L2 strength.
constexpr int kGpsL1Before = 60;
constexpr int kGlonassL1Before = 65;
constexpr int kL2Before = 2 + 14 + 20 + 7;

}  // namespace

std::optional<LegacyObservations> readLegacyObservations(const std::uint8_t* message, std::size_t length) {
    BitReader bits(message, length);
    const int type = static_cast<int>(bits.unsignedBits(12));
    if (!isLegacyObservation(type)) return std::nullopt;
    const bool glonass = isGlonassLegacyObservation(type);
    LegacyObservations out;
    out.type = type;
    out.header = readLegacyObservationHeader(bits, glonass);
    if (bits.overrun()) return std::nullopt;
    const bool extended = isExtendedLegacyObservation(type);
    const bool withL2 = hasL2LegacyObservation(type);
    const int block = legacyObservationBlockBits(type);
    for (int i = 0; i < out.header.satellites; ++i) {
        LegacySatellite satellite;
        satellite.number = static_cast<int>(bits.unsignedBits(kLegacySatelliteNumberBits));
        if (extended) {
            bits.skip(glonass ? kGlonassL1Before : kGpsL1Before);
            satellite.l1Strength = static_cast<std::uint8_t>(bits.unsignedBits(8));
            if (withL2) {
                bits.skip(kL2Before);
                satellite.l2Strength = static_cast<std::uint8_t>(bits.unsignedBits(8));
            }
        } else {
            bits.skip(block - kLegacySatelliteNumberBits);
        }
        if (bits.overrun()) break;
        out.satellites[static_cast<std::size_t>(out.count++)] = satellite;
    }
    return out;
}

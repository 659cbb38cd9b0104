#include "rtcm/MsmMessage.h"

#include "rtcm/BitReader.h"
#include "rtcm/MessageCatalogue.h"

#include <algorithm>
#include <bit>

namespace {

// Where an MSM's carrier-to-noise densities lie: after the satellite data (bits per satellite)
// and the signal fields before them (bits per cell); MSM1-3 carry none.
struct MsmStrengthLayout {
    int satelliteBits;
    int cellBitsBefore;
    int width;    // 0: no strengths
    float scale;  // dB-Hz per unit
};

constexpr MsmStrengthLayout kMsmStrengthLayouts[] = {{10, 0, 0, 0},
                                                     {10, 0, 0, 0},
                                                     {18, 0, 0, 0},  // MSM1-3
                                                     {18, 15 + 22 + 4 + 1, 6, 1.0f},
                                                     {36, 15 + 22 + 4 + 1, 6, 1.0f},  // MSM4, MSM5
                                                     {18, 20 + 24 + 10 + 1, 10, 1.0f / 16},
                                                     {36, 20 + 24 + 10 + 1, 10, 1.0f / 16}};  // MSM6, MSM7

}  // namespace

bool readMsmMessage(const std::uint8_t* message, std::size_t length, MsmMessage& out) {
    BitReader bits(message, length);
    out.count = 0;
    out.type = static_cast<int>(bits.unsignedBits(12));
    const MessageFacts& facts = rtcm3Facts(out.type);
    if (facts.kind != MessageKind::Msm) return false;
    out.level = facts.msmLevel;
    out.stationId = static_cast<int>(bits.unsignedBits(12));
    out.epoch = static_cast<std::uint32_t>(bits.unsignedBits(30));
    bits.skip(1 + 3 + 7 + 2 + 2 + 1 + 3);  // multiple message, IODS, reserved, clock flags, smoothing
    const std::uint64_t satelliteMask = bits.unsignedBits(64);
    const auto signalMask = static_cast<std::uint32_t>(bits.unsignedBits(32));
    const int satellites = std::popcount(satelliteMask);
    const int signalKinds = std::popcount(signalMask);
    if (bits.overrun() || satellites * signalKinds > 64) return false;
    const std::uint64_t cells = bits.unsignedBits(satellites * signalKinds);
    if (bits.overrun()) return false;

    // The strengths of the present cells, in cell order; none when the message is too short.
    const MsmStrengthLayout& layout = kMsmStrengthLayouts[out.level - 1];
    const int presentCells = std::popcount(cells);
    std::array<std::uint16_t, 64> strengths{};
    bool haveStrengths = layout.width > 0;
    if (haveStrengths) {
        bits.skip(satellites * layout.satelliteBits + presentCells * layout.cellBitsBefore);
        for (int i = 0; i < presentCells; ++i)
            strengths[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(bits.unsignedBits(layout.width));
        haveStrengths = !bits.overrun();
    }
    // Satellites and signals by their set mask bits, the first bit (identifier 1) highest.
    std::array<int, 32> signalIds{};
    int signalCount = 0;
    for (std::uint32_t left = signalMask; left != 0; left &= left - 1)
        signalIds[static_cast<std::size_t>(signalCount++)] = 32 - std::countr_zero(left);
    std::reverse(signalIds.begin(), signalIds.begin() + signalCount);
    int cell = satellites * signalKinds;
    std::size_t presentIndex = 0;
    for (std::uint64_t left = satelliteMask; left != 0;) {
        const int lead = std::countl_zero(left);
        left &= ~(1ull << (63 - lead));
        MsmSatellite& satellite = out.satellites[static_cast<std::size_t>(out.count++)];
        satellite.id = lead + 1;
        satellite.signalMask = 0;
        satellite.strong = 0;
        for (int j = 0; j < signalCount; ++j) {
            --cell;
            if (!(cells & (1ull << cell))) continue;
            const int signal = signalIds[static_cast<std::size_t>(j)];
            satellite.signalMask |= 1u << (signal - 1);
            const std::uint16_t strength = strengths[presentIndex++];
            // Zero means the receiver gave no value.
            if (haveStrengths && strength != 0) {
                satellite.strong |= 1u << (signal - 1);
                satellite.dbHz[static_cast<std::size_t>(signal - 1)] = static_cast<float>(strength) * layout.scale;
            }
        }
    }
    return true;
}

#include "rtcm/Rtcm2Words.h"

#include <array>
#include <bit>

namespace {

constexpr std::uint32_t kDataBits = 0x3FFFFFC0u;  // d1..d24 at bits 29..6

// Each mask selects the data bits and D29* or D30* of one parity equation together with the
// received parity bit it yields (D25 at bit 5 ... D30 at bit 0): the word passes when every
// mask covers an even number of ones.
constexpr std::array<std::uint32_t, 6> kParityMasks{0xBB1F34A0u, 0x5D8F9A50u, 0xAEC7CD08u,
                                                    0x5763E684u, 0x6BB1F342u, 0x8B7A89C1u};

}  // namespace

std::optional<std::uint32_t> checkGpsWordParity(std::uint32_t word) {
    if (word & kRtcm2D30Star) word ^= kDataBits;
    for (const std::uint32_t mask : kParityMasks)
        if (std::popcount(word & mask) & 1) return std::nullopt;
    return word;
}

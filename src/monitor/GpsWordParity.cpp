#include "monitor/GpsWordParity.h"

#include <array>
#include <bit>
#include <initializer_list>

namespace {

constexpr std::uint32_t kD29Star = 1u << 31;
constexpr std::uint32_t kD30Star = 1u << 30;

// Source data bit d1..d24 in the word's layout: d1 is bit 29, d24 is bit 6.
constexpr std::uint32_t dataBits(std::initializer_list<int> indices) {
    std::uint32_t mask = 0;
    for (int i : indices) mask |= 1u << (30 - i);
    return mask;
}

// The six parity equations of the GPS word, D25 first: which of D29*/D30* and which source
// data bits each one sums.
constexpr std::array<std::uint32_t, 6> kEquations{
    kD29Star | dataBits({1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23}),
    kD30Star | dataBits({2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24}),
    kD29Star | dataBits({1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22}),
    kD30Star | dataBits({2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23}),
    kD30Star | dataBits({1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24}),
    kD29Star | dataBits({3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24}),
};

constexpr std::uint32_t kDataMask = 0xFFFFFFu << 6;

}  // namespace

std::uint32_t gpsWordData(std::uint32_t word) {
    if (word & kD30Star) word ^= kDataMask;
    return (word >> 6) & 0xFFFFFFu;
}

bool gpsWordParityOk(std::uint32_t word) {
    if (word & kD30Star) word ^= kDataMask;
    std::uint32_t parity = 0;
    for (const std::uint32_t equation : kEquations) parity = (parity << 1) | (std::popcount(word & equation) & 1u);
    return parity == (word & 0x3Fu);
}

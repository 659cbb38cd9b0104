// The number codecs: the check word, the byte-order reversal and the extended real.
#include "binr/Crc16.h"
#include "binr/DoubleFromExtended.h"
#include "binr/ReverseBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The length is passed as 16 bits, so a text must stay below 65536 characters.
std::uint16_t crcOfText(std::string_view text) {
    return crc16(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()));
}

// The register starts at zero and nothing is applied at the end, so empty input gives 0x0000.
TEST(Crc16, CheckValues) {
    EXPECT_EQ(crcOfText("123456789"), 0x31C3);
    EXPECT_EQ(crcOfText("abc"), 0x9DD6);
    EXPECT_EQ(crcOfText(""), 0x0000);
    const std::uint8_t covered[] = {0xEE, 0x01, 0x10, 0x10, 0x20};
    EXPECT_EQ(crc16(covered, 5), 0xE662);
}

// The reference handles one bit at a time, which makes it slow but easy to check against the
// polynomial. The fixed seed repeats the same inputs in each run, so a failure can be reproduced.
TEST(Crc16, AgreesWithBitwiseComputation) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 599, so an empty input is possible and longer ones exceed 255
        // bytes.
        Bytes bytes(random() % 600);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        std::uint16_t expected = 0;
        for (std::uint8_t b : bytes) {
            // Each byte enters at the top of the register, and 0x1021 is applied whenever a set
            // bit is shifted out. For the single byte 0x01, seven shifts turn 0x0100 into 0x8000,
            // and the eighth leaves 0x1021.
            expected ^= static_cast<std::uint16_t>(b << 8);
            for (int i = 0; i < 8; ++i)
                expected = static_cast<std::uint16_t>((expected & 0x8000) ? (expected << 1) ^ 0x1021 : expected << 1);
        }
        EXPECT_EQ(crc16(bytes.data(), static_cast<std::uint16_t>(bytes.size())), expected);
    }
}

// Only the first three source bytes take part, so 4 is absent, and the 9s behind them show that
// nothing is written past the count. A count of zero changes nothing.
TEST(ReverseBytes, ReversesExactlyCountBytes) {
    const std::uint8_t source[] = {1, 2, 3, 4};
    std::uint8_t destination[6] = {9, 9, 9, 9, 9, 9};
    reverseBytes(source, destination, 3);
    EXPECT_EQ(Bytes(destination, destination + 6), (Bytes{3, 2, 1, 9, 9, 9}));
    reverseBytes(source, destination, 0);
    EXPECT_EQ(Bytes(destination, destination + 6), (Bytes{3, 2, 1, 9, 9, 9}));

    // 255 is the largest count an unsigned byte can hold, where a counter of that width could
    // wrap.
    Bytes big(255), reversed(255);
    for (int i = 0; i < 255; ++i) big[i] = static_cast<std::uint8_t>(i);
    reverseBytes(big.data(), reversed.data(), 255);
    for (int i = 0; i < 255; ++i) EXPECT_EQ(reversed[i], 254 - i);
}

// Comparing bytes instead of values checks the last fraction bit and tells -0.0 from 0.0. The copy
// keeps the machine's byte order, so the tables fit a little-endian host.
Bytes doubleBytes(double value) {
    Bytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// The ten bytes hold a 64-bit significand with its leading 1 written out, low byte first, then a
// 15-bit exponent biased by 16383 with the sign on top. For -2.5, 0xC000 is the sign and exponent
// 1, and 0xA0 on top of the significand is 1.25.
TEST(DoubleFromExtended, KnownValues) {
    struct Case {
        const char* name;
        Bytes extended;
        Bytes expected;  // the double's bytes, little-endian
    };
    // A double keeps 52 fraction bits, so the lowest 11 bits are dropped. The value 0x0600 there
    // is more than half of 0x0800 and would round up, but the result stays 1.0; all ones likewise
    // stays below 2.
    const Case cases[] = {
        {"1.0", {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"-2.5", {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
        {"low bits cut, not rounded", {0x00, 0x06, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"just below 2: all fraction bits",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}},
        {"pi",
         {0x35, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0xC9, 0x00, 0x40},
         {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40}},
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"zero exponent and sign with a significand", {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(doubleBytes(doubleFromExtended(c.extended.data())), c.expected) << c.name;
}

TEST(DoubleFromExtended, OutsideTheDoublesNormalRange) {
    const std::uint8_t negativeZero[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80};
    EXPECT_EQ(doubleFromExtended(negativeZero), 0.0);
    // -0.0 equals 0.0 in a comparison, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(doubleFromExtended(negativeZero)));

    // Far below even the smallest subnormal double, 2^-1074, so the result is zero.
    const std::uint8_t tiny[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00};  // 2^-16382
    EXPECT_EQ(doubleFromExtended(tiny), 0.0);

    // An exponent too large for a double becomes infinity and keeps its sign.
    const std::uint8_t huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xFF};  // -2^16383
    EXPECT_EQ(doubleFromExtended(huge), -INFINITY);

    const std::uint8_t infinity[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    EXPECT_EQ(doubleFromExtended(infinity), INFINITY);

    const std::uint8_t nan[10] = {1, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    EXPECT_TRUE(std::isnan(doubleFromExtended(nan)));
    // The one fraction bit set is among the 11 that are dropped. NaN must be recognised from the
    // full significand, or this would turn into infinity.
    const std::uint8_t nanLowBitsOnly[10] = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    EXPECT_TRUE(std::isnan(doubleFromExtended(nanLowBitsOnly)));

    // The edges of the double's exponent range still convert exactly.
    const std::uint8_t smallestNormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x3C};  // 2^-1022
    EXPECT_EQ(doubleFromExtended(smallestNormal), std::ldexp(1.0, -1022));
    const std::uint8_t largestPower[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x43};  // 2^1023
    EXPECT_EQ(doubleFromExtended(largestPower), std::ldexp(1.0, 1023));
}

}  // namespace

// The shared bit reader against a plain bit-at-a-time reading of the same bytes: every field
// width from 1 to 64 bits at every start position of a few bytes, so fields that begin, end or
// cross at a byte edge are all covered; and what a field that runs past the end gives.
#include "rtcm/BitReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace {

// Bit i is bit 7 - i mod 8 of byte i div 8.
std::uint64_t bitwise(const std::uint8_t* bytes, std::size_t position, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const std::size_t at = position + static_cast<std::size_t>(i);
        value = (value << 1) | ((bytes[at / 8] >> (7 - at % 8)) & 1u);
    }
    return value;
}

TEST(BitReader, EveryWidthAtEveryStartMatchesABitwiseReading) {
    std::mt19937 random(11);
    std::array<std::uint8_t, 12> bytes{};
    for (int round = 0; round < 8; ++round) {
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        const std::size_t bits = bytes.size() * 8;
        for (std::size_t start = 0; start < 16; ++start)
            for (int width = 1; width <= 64 && start + static_cast<std::size_t>(width) <= bits; ++width) {
                BitReader reader(bytes.data(), bytes.size());
                reader.skip(static_cast<int>(start));
                const std::uint64_t expected = bitwise(bytes.data(), start, width);
                ASSERT_EQ(reader.unsignedBits(width), expected) << "start " << start << " width " << width;
                EXPECT_EQ(reader.position(), start + static_cast<std::size_t>(width));
                EXPECT_FALSE(reader.overrun());

                BitReader signedReader(bytes.data(), bytes.size());
                signedReader.skip(static_cast<int>(start));
                const bool negative = width < 64 && (expected >> (width - 1)) & 1u;
                // Sign extension in unsigned arithmetic: 1 << 63 does not fit a signed 64-bit value.
                const auto wanted =
                    static_cast<std::int64_t>(negative ? expected | ~((std::uint64_t{1} << width) - 1u) : expected);
                ASSERT_EQ(signedReader.signedBits(width), wanted) << "start " << start << " width " << width;
            }
    }
}

TEST(BitReader, FieldsReadOneAfterAnotherTileTheBytes) {
    const std::array<std::uint8_t, 5> bytes{0xD3, 0x00, 0x13, 0x3E, 0xD0};
    BitReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.unsignedBits(8), 0xD3u);
    EXPECT_EQ(reader.unsignedBits(6), 0u);
    EXPECT_EQ(reader.unsignedBits(10), 0x13u);
    EXPECT_EQ(reader.unsignedBits(12), 1005u);
    EXPECT_EQ(reader.unsignedBits(4), 0u);
    EXPECT_EQ(reader.position(), 40u);
    EXPECT_FALSE(reader.overrun());
}

TEST(BitReader, AFieldPastTheEndReadsZeroAndMarksTheOverrun) {
    const std::array<std::uint8_t, 3> bytes{0xFF, 0xFF, 0xFF};
    struct Case {
        int before;  // bits skipped first
        int width;
        bool overrun;
    };
    const Case cases[] = {{0, 24, false}, {0, 25, true}, {23, 1, false}, {23, 2, true},
                          {24, 1, true},  {8, 17, true}, {0, 0, false},  {24, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.before << " width " << c.width);
        BitReader reader(bytes.data(), bytes.size());
        reader.skip(c.before);
        const std::uint64_t value = reader.unsignedBits(c.width);
        EXPECT_EQ(reader.overrun(), c.overrun);
        if (c.overrun) {
            EXPECT_EQ(value, 0u);
            // Nothing is read after an overrun: the position stays at the end.
            EXPECT_EQ(reader.position(), 24u);
            EXPECT_EQ(reader.unsignedBits(1), 0u);
        } else {
            EXPECT_EQ(value, c.width == 0 ? 0u : (std::uint64_t{1} << c.width) - 1);
        }
    }
    BitReader skipping(bytes.data(), bytes.size());
    skipping.skip(25);
    EXPECT_TRUE(skipping.overrun());
    EXPECT_EQ(skipping.position(), 24u);
}

}  // namespace

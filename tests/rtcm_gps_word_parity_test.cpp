// The GPS word parity shared by both RTCM 2 readers, against words built by the test-side
// encoder, which implements the parity equations from their index lists independently.
#include "rtcm/Rtcm2Words.h"
#include "support/Rtcm2TestEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The register as a reader holds it after the word's last bit: D29*, D30*, then D1..D30.
std::uint32_t registerOf(unsigned d29Star, unsigned d30Star, std::uint32_t data) {
    Rtcm2Encoder encoder(d29Star, d30Star);
    encoder.word(data);
    std::uint32_t reg = (d29Star << 31) | (d30Star << 30);
    for (int i = 0; i < 30; ++i)
        reg |= static_cast<std::uint32_t>(encoder.bits[static_cast<std::size_t>(i)]) << (29 - i);
    return reg;
}

}  // namespace

TEST(GpsWordParity, EncodedWordsPassWithTheirDataUpright) {
    for (const std::uint32_t data : {0x000000u, 0x660000u, 0x990000u, 0xABCDEFu, 0xFFFFFFu, 0x123456u})
        for (unsigned d29 = 0; d29 <= 1; ++d29)
            for (unsigned d30 = 0; d30 <= 1; ++d30) {
                SCOPED_TRACE(testing::Message() << std::hex << data << " D29*=" << d29 << " D30*=" << d30);
                const std::uint32_t reg = registerOf(d29, d30, data);
                const auto upright = checkGpsWordParity(reg);
                ASSERT_TRUE(upright.has_value());
                EXPECT_EQ((*upright >> 6) & 0xFFFFFFu, data);
                // Everything but the data bits is returned as received.
                EXPECT_EQ(*upright & 0xC000003Fu, reg & 0xC000003Fu);
            }
}

TEST(GpsWordParity, AnySingleFlippedBitFailsIncludingThePreviousWordsParity) {
    for (const std::uint32_t data : {0x000000u, 0x664321u, 0xFFFFFFu})
        for (unsigned d29 = 0; d29 <= 1; ++d29)
            for (unsigned d30 = 0; d30 <= 1; ++d30) {
                const std::uint32_t reg = registerOf(d29, d30, data);
                for (int bit = 0; bit < 32; ++bit)
                    EXPECT_FALSE(checkGpsWordParity(reg ^ (1u << bit)).has_value())
                        << std::hex << data << " D29*=" << d29 << " D30*=" << d30 << " bit " << std::dec << bit;
            }
}

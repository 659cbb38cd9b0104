// The frame writer: plain and checked frames byte for byte, the capacities at their edge, and
// that nothing lands at or past the capacity, whether the frame fits or not.
#include "binr/BinrFrameWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
// None of the bodies or framing bytes in these tests has this value, so a stray one past the
// capacity cannot pass for the guard.
constexpr std::uint8_t kGuard = 0xA5;

// Runs `write` into a buffer larger than the capacity and checks that every byte from the
// capacity on still holds the guard; returns the result and the frame written.
template <class Write>
std::pair<int, Bytes> guarded(std::uint16_t capacity, Write write) {
    // The 64 extra bytes are real memory that the writer is not told about, so an overrun lands
    // where it can be seen.
    std::vector<std::uint8_t> buffer(capacity + 64u, kGuard);
    const int result = write(buffer.data(), capacity);
    for (std::size_t i = capacity; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], kGuard) << "byte " << i << " written past capacity " << capacity;
        // One failure is enough; the rest of an overrun would repeat it up to 64 times.
        if (buffer[i] != kGuard) break;
    }
    // After -1 the frame is returned empty, and whatever the writer had already put in the buffer
    // is not compared.
    return {result, result > 0 ? Bytes(buffer.begin(), buffer.begin() + result) : Bytes{}};
}

// An input with its capacity and expected result. A failing row has no frame to compare, and long
// ones that pass may leave it empty and rely on the length.
struct FrameCase {
    const char* name;
    std::uint8_t id;
    Bytes body;
    std::uint16_t capacity;
    int result;
    Bytes frame;  // checked only when not empty
};

// The parentheses matter: in braces the two arguments would be taken as a list of two bytes.
Bytes filled(std::size_t length, std::uint8_t value) { return Bytes(length, value); }

// A plain frame costs four bytes beyond its escaped body: DLE and id in front, DLE ETX behind.
// With a capacity of 256 that leaves 252, which is 252 plain bytes or 126 DLE bytes.
TEST(BinrFrameWriter, PlainFrames) {
    Bytes bigFrame{0x10, 0x62};
    bigFrame.insert(bigFrame.end(), 252, 0x55);
    bigFrame.insert(bigFrame.end(), {0x10, 0x03});
    const FrameCase cases[] = {
        {"doubled DLE", 0x62, {0x01, 0x05, 0x10, 0x07}, 256, 9, {0x10, 0x62, 0x01, 0x05, 0x10, 0x10, 0x07, 0x10, 0x03}},
        {"restart command",
         0x01,
         {0x00, 0x01, 0x21, 0x01, 0x00, 0x00},
         256,
         10,
         {0x10, 0x01, 0x00, 0x01, 0x21, 0x01, 0x00, 0x00, 0x10, 0x03}},
        {"empty body", 0x6B, {}, 256, 4, {0x10, 0x6B, 0x10, 0x03}},
        {"empty body, capacity 4", 0x6B, {}, 4, 4, {0x10, 0x6B, 0x10, 0x03}},
        {"252 plain bytes fill 256", 0x62, filled(252, 0x55), 256, 256, bigFrame},
        {"253 plain bytes do not fit", 0x62, filled(253, 0x55), 256, -1, {}},
        {"126 DLE bytes fill 256", 0x62, filled(126, 0x10), 256, 256, {}},
        {"127 DLE bytes do not fit", 0x62, filled(127, 0x10), 256, -1, {}},
        {"last DLE's second copy does not fit",
         0x62,
         [] {
             // 251 plain bytes and a doubled DLE make 253, and with the framing 257: one byte too
             // many, and that one is due to the doubling.
             Bytes b(251, 0x55);
             b.push_back(0x10);
             return b;
         }(),
         256,
         -1,
         {}},
        {"capacity below 4", 0x62, {}, 3, -1, {}},
        {"capacity 0", 0x62, {0x01}, 0, -1, {}},
    };
    for (const FrameCase& c : cases) {
        const auto [result, frame] = guarded(c.capacity, [&](std::uint8_t* out, std::uint16_t capacity) {
            return BinrFrameWriter::WriteFrame(c.id, c.body.data(), static_cast<std::uint16_t>(c.body.size()), out,
                                               capacity);
        });
        EXPECT_EQ(result, c.result) << c.name;
        if (!c.frame.empty()) {
            EXPECT_EQ(frame, c.frame) << c.name;
        }
    }
}

// A checked frame costs nine bytes beyond its escaped body: DLE EE id in front, then DLE FF, the
// two check bytes and DLE ETX. The first row's body escapes to three bytes and so gives 12; 256
// DLE bytes would need 512 + 9 = 521.
TEST(BinrFrameWriter, CheckedFrames) {
    const FrameCase cases[] = {
        {"check word E662",
         0x01,
         {0x10, 0x20},
         512,
         12,
         {0x10, 0xEE, 0x01, 0x10, 0x10, 0x20, 0x10, 0xFF, 0x62, 0xE6, 0x10, 0x03}},
        {"empty body", 0x01, {}, 9, 9, {}},
        {"256 plain bytes: 265-byte frame", 0x01, filled(256, 0x55), 512, 265, {}},
        {"exact capacity", 0x01, filled(256, 0x55), 265, 265, {}},
        {"one byte short", 0x01, filled(256, 0x55), 264, -1, {}},
        {"256 DLE bytes fit 521, not 512", 0x01, filled(256, 0x10), 512, -1, {}},
        {"capacity below 9", 0x01, {}, 8, -1, {}},
    };
    for (const FrameCase& c : cases) {
        const auto [result, frame] = guarded(c.capacity, [&](std::uint8_t* out, std::uint16_t capacity) {
            return BinrFrameWriter::WriteCheckedFrame(c.id, c.body.data(), static_cast<std::uint16_t>(c.body.size()),
                                                      out, capacity);
        });
        EXPECT_EQ(result, c.result) << c.name;
        if (!c.frame.empty()) {
            EXPECT_EQ(frame, c.frame) << c.name;
        }
        // This also covers the rows without expected bytes. The guard on the result keeps the
        // indices valid, as a failed row has an empty frame.
        if (result > 0) {
            EXPECT_EQ(frame[0], 0x10);
            EXPECT_EQ(frame[1], 0xEE);
            EXPECT_EQ(frame[result - 2], 0x10);
            EXPECT_EQ(frame[result - 1], 0x03);
        }
    }
}

// A bit-by-bit CRC with the same parameters, independent of the table the writer uses.
std::uint16_t bitwiseCrc(const Bytes& bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        // The highest bit goes first, so the byte is brought in at the top of the word.
        crc ^= static_cast<std::uint16_t>(b << 8);
        // The bit about to be shifted out decides whether 0x1021 is mixed in. The shift is done in
        // int, and the cast drops the bit that has moved past the sixteenth.
        for (int i = 0; i < 8; ++i) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// A reader of such frames must take the two bytes after DLE FF as they are, even when one is 0x10.
// A check word like that is rare, so the test searches for bodies that give one.
TEST(BinrFrameWriter, CheckWordIsNeverDoubled) {
    // Find a one-byte body whose check word has 0x10 as its low byte, and one with it as its high byte.
    for (int half = 0; half < 2; ++half) {
        bool found = false;
        for (int a = 0; a < 256 && !found; ++a) {
            for (int b = 0; b < 256 && !found; ++b) {
                const Bytes body{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
                // Bodies holding a DLE would be escaped to a greater length; leaving them out
                // fixes the frame at 2 + 9 = 11 bytes.
                if (a == 0x10 || b == 0x10) continue;
                // The sum starts at 0xEE: neither the DLE before it nor the DLE FF after the body
                // is included.
                const std::uint16_t crc = bitwiseCrc({0xEE, 0x07, body[0], body[1]});
                if (((half == 0 ? crc : crc >> 8) & 0xFF) != 0x10) continue;
                found = true;
                std::uint8_t out[32];
                // A doubled check byte would make this 12.
                ASSERT_EQ(BinrFrameWriter::WriteCheckedFrame(0x07, body.data(), 2, out, sizeof out), 11);
                const Bytes expected{0x10,
                                     0xEE,
                                     0x07,
                                     body[0],
                                     body[1],
                                     0x10,
                                     0xFF,
                                     static_cast<std::uint8_t>(crc & 0xFF),
                                     static_cast<std::uint8_t>(crc >> 8),
                                     0x10,
                                     0x03};
                EXPECT_EQ(Bytes(out, out + 11), expected);
            }
        }
        // Without this the test would pass having checked nothing if the search came up empty.
        EXPECT_TRUE(found);
    }
}

// The two DLE bytes double and 0x03 and 0xFF do not, so four bytes become six and the frame 6 + 9
// = 15. The body takes offsets 3 to 8 and DLE FF 9 and 10, which puts the check word at 11 and 12,
// low byte first.
TEST(BinrFrameWriter, CheckWordCoversTheEscapedBody) {
    const Bytes body{0x10, 0x10, 0x03, 0xFF};
    std::uint8_t out[64];
    const int length = BinrFrameWriter::WriteCheckedFrame(0x01, body.data(), 4, out, sizeof out);
    ASSERT_EQ(length, 15);
    const std::uint16_t crc = bitwiseCrc({0xEE, 0x01, 0x10, 0x10, 0x10, 0x10, 0x03, 0xFF});
    EXPECT_EQ(out[11], crc & 0xFF);
    EXPECT_EQ(out[12], crc >> 8);
}

TEST(BinrFrameWriter, EscapeBody) {
    struct Case {
        Bytes body;
        std::uint16_t capacity;
        int result;
        Bytes written;  // bytes expected at the start of the output, also after -1
    };
    // With room for two, the first copy of the DLE is written and the second is refused, so output
    // may be partly filled after -1. An empty body gives 0 even with no room, which is a success
    // and not a failure.
    const Case cases[] = {
        {{0x01, 0x10, 0x02}, 4, 4, {0x01, 0x10, 0x10, 0x02}},
        {{0x01, 0x10, 0x02}, 3, -1, {0x01, 0x10, 0x10}},
        {{0x01, 0x10, 0x02}, 2, -1, {0x01, 0x10}},
        {{0x10}, 1, -1, {0x10}},
        {{}, 0, 0, {}},
        {{0x01}, 0, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(c.capacity + 8u, kGuard);
        EXPECT_EQ(BinrFrameWriter::EscapeBody(c.body.data(), static_cast<std::uint16_t>(c.body.size()), out.data(),
                                              c.capacity),
                  c.result);
        // Comparing just the expected prefix lets the rows that fail state how far the writing
        // got.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.written.size()), c.written);
        for (std::size_t i = c.capacity; i < out.size(); ++i) EXPECT_EQ(out[i], kGuard);
    }
}

TEST(BinrFrameWriter, AppendCheckWord) {
    // The input starts at 0xEE without the opening DLE, and its body is already escaped. These are
    // the bytes summed in the E662 row of the checked frames, so the same check word must come
    // out.
    std::uint8_t frame[16] = {0xEE, 0x01, 0x10, 0x10, 0x20};
    // The result is the number of bytes appended, not the new length, so a caller has to add it to
    // the 5.
    EXPECT_EQ(BinrFrameWriter::AppendCheckWord(frame, 5), 4);
    // The tenth byte is still the array's initial zero, which shows that the writing stopped after
    // four.
    EXPECT_EQ(Bytes(frame, frame + 10), (Bytes{0xEE, 0x01, 0x10, 0x10, 0x20, 0x10, 0xFF, 0x62, 0xE6, 0x00}));
}

}  // namespace

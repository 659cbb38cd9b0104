// Random input: bodies written with the writer come back unchanged through the reader, and a long
// stream of random bytes (with many DLE, ETX and oversized frames) never drives the reader outside
// its buffer or records. The second test is the one that matters under AddressSanitizer.
#include "binr/BinrFrameReader.h"
#include "binr/BinrFrameWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t randomByte(std::mt19937& random) {
    // Framing bytes much more often than in uniform bytes.
    switch (random() % 8) {
        case 0:
            return 0x10;
        case 1:
            return 0x03;
        default:
            return static_cast<std::uint8_t>(random());
    }
}

TEST(BinrRoundTrip, RandomBodiesThroughWriterAndReader) {
    std::mt19937 random(4242);
    struct Sent {
        std::uint8_t id;
        Bytes body;
    };
    std::vector<Sent> sent;
    Bytes stream;
    std::uint8_t frame[1024];
    for (int i = 0; i < 2000; ++i) {
        std::uint8_t id;
        do id = static_cast<std::uint8_t>(random());
        while (id == 0x00 || id == 0x03 || id == 0x10 || id == 0x52 || id == 0x93);
        Bytes body(random() % 300);
        for (auto& b : body) b = randomByte(random);
        const int length =
            BinrFrameWriter::WriteFrame(id, body.data(), static_cast<std::uint16_t>(body.size()), frame, sizeof frame);
        ASSERT_GT(length, 0);
        stream.insert(stream.end(), frame, frame + length);
        sent.push_back({id, body});
        // Junk between frames, without DLE, is ignored by the reader.
        for (int junk = random() % 4; junk > 0; --junk) {
            std::uint8_t b;
            do b = static_cast<std::uint8_t>(random());
            while (b == 0x10);
            stream.push_back(b);
        }
    }

    BinrFrameReader reader;
    std::size_t next = 0;
    for (std::uint8_t b : stream) {
        const int result = reader.PushByte(b);
        if (result == 0) continue;
        ASSERT_LT(next, sent.size());
        EXPECT_EQ(result, sent[next].id) << "frame " << next;
        EXPECT_EQ(reader.buffer[0], sent[next].id);
        ASSERT_EQ(reader.count, sent[next].body.size() + 1) << "frame " << next;
        EXPECT_EQ(Bytes(reader.buffer.begin() + 1, reader.buffer.begin() + reader.count), sent[next].body);
        ++next;
    }
    EXPECT_EQ(next, sent.size());
}

TEST(BinrRandomStream, ReaderStaysInsideItsBufferAndRecords) {
    std::mt19937 random(777);
    BinrFrameReader reader;
    std::size_t completed = 0, dropped = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes chunk;
        switch (random() % 4) {
            case 0: {  // pure noise
                chunk.resize(random() % 512);
                for (auto& b : chunk) b = randomByte(random);
                break;
            }
            case 1: {  // a frame of a recorded id with a random body, often oversized for its record
                static constexpr std::uint8_t kIds[] = {0x41, 0x43, 0x46, 0x52, 0x60, 0x6F, 0x70, 0x88, 0x93};
                chunk = {0x10, kIds[random() % 9]};
                for (int n = random() % 400; n > 0; --n) chunk.push_back(static_cast<std::uint8_t>(random()));
                chunk.insert(chunk.end(), {0x10, 0x03});
                break;
            }
            case 2: {  // a 0x93 or 0x52 body of valid shape but too many entries or records
                const bool is93 = random() % 2;
                chunk = {0x10, static_cast<std::uint8_t>(is93 ? 0x93 : 0x52)};
                const int length = is93 ? 16 + 5 * (20 + random() % 40) : 7 * (30 + random() % 20);
                for (int n = 0; n < length; ++n) chunk.push_back(static_cast<std::uint8_t>(0x20 + random() % 0x60));
                chunk.insert(chunk.end(), {0x10, 0x03});
                break;
            }
            default: {  // a frame far longer than the buffer
                chunk = {0x10, static_cast<std::uint8_t>(0x20 + random() % 0x60)};
                for (int n = 4000 + random() % 300; n > 0; --n) chunk.push_back(static_cast<std::uint8_t>(random()));
                break;
            }
        }
        for (std::uint8_t b : chunk) {
            const int result = reader.PushByte(b);
            ASSERT_GE(result, -1);
            ASSERT_LE(result, 255);
            ASSERT_LE(reader.count, BinrFrameReader::kBufferSize);
            if (result > 0) {
                ++completed;
                ASSERT_EQ(result, reader.buffer[0]);
                ASSERT_GE(reader.count, 1u);
            } else if (result == -1) {
                ++dropped;
            }
            ASSERT_GE(reader.msg93.entries, 0);
            ASSERT_LE(reader.msg93.entries, Msg93::kMaxEntries);
            ASSERT_LE(reader.msg52.records_count, Msg52::kCapacity / 7);
        }
    }
    EXPECT_GT(completed, 100u);
    EXPECT_GT(dropped, 100u);
}

}  // namespace

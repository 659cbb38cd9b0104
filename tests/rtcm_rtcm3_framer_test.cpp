// The stream monitor's RTCM 3 framer against a plain reference framer that judges every
// candidate by running the check over its bytes and rescans from the byte after a failed
// preamble: the same frames and failures, at the same offsets, whatever the bytes and however
// they are cut into chunks. The inputs include false starts whose candidates hide real frames,
// the repeated bytes D3 03 FF (a full-length candidate at every third byte) and the recordings.
#include "rtcm/Crc24q.h"
#include "rtcm/Rtcm3Framer.h"
#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Event {
    bool checked;
    std::uint64_t offset;
    std::size_t size;
    bool operator==(const Event&) const = default;
};

struct Outcome {
    std::vector<Event> events;
    std::optional<std::uint64_t> open;
    bool operator==(const Outcome&) const = default;
};

// The whole stream at once, each candidate's check computed over its bytes.
Outcome referenceFraming(const Bytes& stream) {
    Outcome out;
    std::size_t at = 0;
    while (at < stream.size()) {
        if (stream[at] != 0xD3) {
            ++at;
            continue;
        }
        if (stream.size() - at < 3) break;
        if (stream[at + 1] & 0xFC) {
            ++at;
            continue;
        }
        const std::size_t size = 6 + ((static_cast<std::size_t>(stream[at + 1] & 3) << 8) | stream[at + 2]);
        if (stream.size() - at < size) break;
        const std::uint32_t carried = (static_cast<std::uint32_t>(stream[at + size - 3]) << 16) |
                                      (static_cast<std::uint32_t>(stream[at + size - 2]) << 8) | stream[at + size - 1];
        const bool checked = crc24q(stream.data() + at, size - 3) == carried;
        out.events.push_back({checked, at, size});
        at += checked ? size : 1;
    }
    if (at < stream.size()) out.open = at;
    return out;
}

// Records what the framer reports and that every frame it hands over is the stream's own bytes.
class Recorder final : public Rtcm3Framer::Sink {
public:
    explicit Recorder(const Bytes& stream) : stream(&stream) {}
    void rtcm3Frame(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override {
        record(true, frame, size, offset);
    }
    void rtcm3CheckFailure(const std::uint8_t* frame, std::size_t size, std::uint64_t offset) override {
        record(false, frame, size, offset);
    }
    std::vector<Event> events;
    const Bytes* stream;  // the stream being fed

private:
    void record(bool checked, const std::uint8_t* frame, std::size_t size, std::uint64_t offset) {
        events.push_back({checked, offset, size});
        ASSERT_LE(offset + size, stream->size());
        EXPECT_TRUE(std::equal(frame, frame + size, stream->begin() + static_cast<std::ptrdiff_t>(offset)))
            << "frame at " << offset;
    }
};

// The stream cut into chunks of the given sizes, taken in turn.
Outcome framed(const Bytes& stream, const std::vector<std::size_t>& chunks) {
    Recorder recorder(stream);
    Rtcm3Framer framer(recorder);
    std::size_t at = 0;
    for (std::size_t n = 0; at < stream.size(); ++n) {
        const std::size_t size = std::min(chunks[n % chunks.size()], stream.size() - at);
        framer.feed(stream.data() + at, size);
        at += size;
    }
    EXPECT_EQ(framer.bytesSeen(), stream.size());
    return {recorder.events, framer.openCandidate()};
}

Bytes checkedFrame(const Bytes& message) {
    Bytes frame{0xD3, static_cast<std::uint8_t>(message.size() >> 8), static_cast<std::uint8_t>(message.size())};
    frame.insert(frame.end(), message.begin(), message.end());
    const std::uint32_t crc = crc24q(frame.data(), frame.size());
    for (int shift = 16; shift >= 0; shift -= 8) frame.push_back(static_cast<std::uint8_t>(crc >> shift));
    return frame;
}

// Bytes rich in preambles, zero reserved bits, short lengths and whole frames, so that every
// path of the framer is taken often.
Bytes randomStream(std::mt19937& random, std::size_t size) {
    Bytes stream;
    std::uniform_int_distribution<int> pick(0, 9), byte(0, 255), length(0, 40);
    while (stream.size() < size) {
        switch (pick(random)) {
            case 0:
                stream.push_back(0xD3);
                break;
            case 1:
                stream.insert(stream.end(), {0xD3, static_cast<std::uint8_t>(byte(random) & 3),
                                             static_cast<std::uint8_t>(length(random))});
                break;
            case 2:
            case 3: {
                Bytes message(static_cast<std::size_t>(length(random)));
                for (auto& b : message) b = static_cast<std::uint8_t>(pick(random) == 0 ? 0xD3 : byte(random));
                const Bytes frame = checkedFrame(message);
                stream.insert(stream.end(), frame.begin(), frame.end());
                break;
            }
            default:
                stream.push_back(static_cast<std::uint8_t>(byte(random)));
                break;
        }
    }
    return stream;
}

Bytes repeated(const Bytes& pattern, std::size_t size) {
    Bytes out;
    while (out.size() < size) out.insert(out.end(), pattern.begin(), pattern.end());
    out.resize(size);
    return out;
}

const std::vector<std::vector<std::size_t>> kChunkings = {
    {1}, {2}, {3}, {7, 1, 300}, {256}, {1029}, {1030, 5}, {4096}, {1u << 30},
};

TEST(Rtcm3Framer, RandomStreamsFrameLikeTheReferenceHoweverChunked) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 40; ++round) {
        const Bytes stream = randomStream(random, 200 + static_cast<std::size_t>(round) * 500);
        const Outcome expected = referenceFraming(stream);
        for (const auto& chunks : kChunkings) EXPECT_EQ(framed(stream, chunks), expected) << "round " << round;
        std::uniform_int_distribution<std::size_t> size(1, 2500);
        std::vector<std::size_t> chunks(17);
        for (auto& c : chunks) c = size(random);
        EXPECT_EQ(framed(stream, chunks), expected) << "round " << round << ", random chunks";
    }
}

TEST(Rtcm3Framer, CraftedFalseStartsFrameLikeTheReference) {
    const Bytes real = checkedFrame(Bytes(20, 0x44));
    Bytes hidden{0xD3, 0x00, 0x30};  // a false start whose candidate covers the real frame
    hidden.insert(hidden.end(), real.begin(), real.end());
    hidden.resize(hidden.size() + 40, 0x11);
    Bytes nested;  // false starts inside false starts, the real frame inside them all
    for (int n = 0; n < 50; ++n) nested.insert(nested.end(), {0xD3, 0x03, 0xFF, 0x00});
    nested.insert(nested.end(), real.begin(), real.end());
    nested.resize(nested.size() + 1100, 0x00);
    Bytes zeroLength = repeated(checkedFrame({}), 600);  // six-byte frames back to back
    const struct {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"D3 03 FF repeated", repeated({0xD3, 0x03, 0xFF}, 20000)},
        {"D3 00 00 repeated", repeated({0xD3, 0x00, 0x00}, 3000)},
        {"D3 repeated", repeated({0xD3}, 3000)},
        {"a real frame inside a false start", hidden},
        {"a real frame inside nested false starts", nested},
        {"empty frames", zeroLength},
        {"a frame cut at the end", Bytes(real.begin(), real.end() - 1)},
    };
    for (const auto& c : cases) {
        const Outcome expected = referenceFraming(c.stream);
        for (const auto& chunks : kChunkings) EXPECT_EQ(framed(c.stream, chunks), expected) << c.name;
    }
    // The real frame is found behind the false starts, not skipped with them.
    for (const Bytes* stream : {&hidden, &nested}) {
        const Outcome outcome = framed(*stream, {256});
        EXPECT_EQ(std::count_if(outcome.events.begin(), outcome.events.end(), [](const Event& e) { return e.checked; }),
                  1);
    }
}

TEST(Rtcm3Framer, RecordedStreamsFrameLikeTheReference) {
    for (const char* name : {"rtcm3_usno_resync_14badframes.rtcm3", "rtcm3_msm7_stfu_GPS-GLO-GAL-SBAS.rtcm3",
                             "rtcm3_bndm_legacy.rtcm3", "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2"}) {
        REQUIRE_SHARED_DATA(path, name);
        const Bytes stream = readFileBytes(path);
        const Outcome expected = referenceFraming(stream);
        for (const auto& chunks : kChunkings) EXPECT_EQ(framed(stream, chunks), expected) << name;
    }
    // The resynchronisation case: rescanning after each failed check finds 200 frames.
    REQUIRE_SHARED_DATA(resync, "rtcm3_usno_resync_14badframes.rtcm3");
    const Outcome outcome = framed(readFileBytes(resync), {256});
    EXPECT_EQ(std::count_if(outcome.events.begin(), outcome.events.end(), [](const Event& e) { return e.checked; }),
              200);
}

TEST(Rtcm3Framer, ResetStartsTheStreamAgain) {
    std::mt19937 random(7);
    const Bytes first = randomStream(random, 3000), second = randomStream(random, 3000);
    Recorder recorder(first);
    Rtcm3Framer framer(recorder);
    framer.feed(first.data(), first.size());
    framer.reset();
    recorder.stream = &second;
    EXPECT_FALSE(framer.openCandidate());
    recorder.events.clear();
    for (std::size_t at = 0; at < second.size(); at += 100)
        framer.feed(second.data() + at, std::min<std::size_t>(100, second.size() - at));
    const Outcome expected = referenceFraming(second);
    EXPECT_EQ(recorder.events, expected.events);
    EXPECT_EQ(framer.openCandidate(), expected.open);
}

// The check of a stretch follows from the running values at its two ends.
TEST(Crc24q, StretchFromRunningValuesEqualsItsOwnCheck) {
    std::mt19937 random(3);
    Bytes stream(5000);
    for (auto& b : stream) b = static_cast<std::uint8_t>(random());
    std::vector<std::uint32_t> run(stream.size() + 1, 0);
    for (std::size_t p = 0; p < stream.size(); ++p) run[p + 1] = crc24qAppend(run[p], &stream[p], 1);
    std::uniform_int_distribution<std::size_t> from(0, stream.size());
    for (int n = 0; n < 2000; ++n) {
        std::size_t a = from(random), b = from(random);
        if (a > b) std::swap(a, b);
        ASSERT_EQ(run[b] ^ crc24qShift(run[a], b - a), crc24q(stream.data() + a, b - a)) << a << ".." << b;
    }
    // The published check value of this CRC (CRC-24/LTE-A) over "123456789".
    const std::string text = "123456789";
    EXPECT_EQ(crc24q(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0xCDE703u);
}

}  // namespace

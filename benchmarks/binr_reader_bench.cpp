// PushByte over a long stream of plain BINR frames of mixed ids and lengths, in bytes per second.
// Run by hand: build/benchmarks/binr_reader_bench
#include "binr/BinrFrameReader.h"
#include "binr/BinrFrameWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Builds whole frames until the stream holds at least the requested size, so it ends on a frame
// boundary and may run past that size by part of the last frame. The fixed seed gives the same
// bytes on every run, which keeps results comparable.
std::vector<std::uint8_t> makeStream(std::size_t size) {
    static constexpr std::uint8_t kIds[] = {0x88, 0x6F, 0x62, 0x41, 0x43, 0x46, 0x60, 0x70, 0x52, 0x93, 0x6A, 0x6B};
    std::mt19937 random(1);
    std::vector<std::uint8_t> stream;
    stream.reserve(size + 1024);
    std::uint8_t body[256];
    std::uint8_t frame[1024];
    while (stream.size() < size) {
        const std::uint8_t id = kIds[random() % std::size(kIds)];
        // The largest lengths are 7 * 29 = 203 for 0x52, 16 + 5 * 23 = 131 for 0x93 and 10 + 99 =
        // 109 otherwise, so body's 256 bytes suffice. Raising a factor or modulus must keep to
        // that limit.
        const std::uint16_t length = static_cast<std::uint16_t>(id == 0x52   ? 7 * (random() % 30)
                                                                : id == 0x93 ? 16 + 5 * (random() % 24)
                                                                             : 10 + random() % 100);
        for (std::uint16_t i = 0; i < length; ++i) body[i] = static_cast<std::uint8_t>(random());
        const int n = BinrFrameWriter::WriteFrame(id, body, length, frame, sizeof frame);
        stream.insert(stream.end(), frame, frame + n);
    }
    return stream;
}

void bmPushByte(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = makeStream(static_cast<std::size_t>(state.range(0)));
    BinrFrameReader reader;
    for (auto _ : state) {
        long frames = 0;
        for (std::uint8_t b : stream) frames += reader.PushByte(b) != 0;
        benchmark::DoNotOptimize(frames);
    }
    // Uses the real stream size, since the last frame can exceed the requested one.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(bmPushByte)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();

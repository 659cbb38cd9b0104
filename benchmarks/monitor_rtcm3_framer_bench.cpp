// The RTCM 3 framer's time on 8 MiB of the bytes D3 03 FF repeated (a full-length false
// candidate at every third byte), on random bytes and on a recorded stream, fed in the caster
// link's 256-byte chunks and in one piece. Linear framing shows as the same order of throughput
// for all three; a framer that checks each false candidate over its whole length is hundreds of
// times slower on the crafted bytes.
#include "rtcm/Rtcm3Framer.h"
#include "support/SharedData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

class CountingSink final : public Rtcm3Framer::Sink {
public:
    void rtcm3Frame(const std::uint8_t*, std::size_t, std::uint64_t) override { ++frames; }
    void rtcm3CheckFailure(const std::uint8_t*, std::size_t, std::uint64_t) override { ++failures; }
    std::uint64_t frames = 0, failures = 0;
};

constexpr std::size_t kSize = 8u << 20;

std::vector<std::uint8_t> craftedBytes() {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kSize);
    while (bytes.size() < kSize) bytes.insert(bytes.end(), {0xD3, 0x03, 0xFF});
    return bytes;
}

std::vector<std::uint8_t> randomBytes() {
    std::mt19937 random(1);
    std::vector<std::uint8_t> bytes(kSize);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::uint8_t> recordedBytes() {
    const auto path = sharedDataFile("rtcm3_msm7_GMSD7_first190k.rtcm3");
    if (path.empty()) return {};
    const std::vector<std::uint8_t> stream = readFileBytes(path);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < kSize) bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

void frame(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
    const std::vector<std::uint8_t> bytes = make();
    if (bytes.empty()) {
        state.SkipWithError("recorded stream rtcm3_msm7_GMSD7_first190k.rtcm3 missing from tests/data");
        return;
    }
    const auto chunk = static_cast<std::size_t>(state.range(0));
    CountingSink sink;
    Rtcm3Framer framer(sink);
    for (auto _ : state) {
        framer.reset();
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            framer.feed(bytes.data() + at, std::min(chunk, bytes.size() - at));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["frames"] = static_cast<double>(sink.frames) / static_cast<double>(state.iterations());
    state.counters["failures"] = static_cast<double>(sink.failures) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(frame, crafted_D3_03_FF, craftedBytes)->Arg(256)->Arg(kSize)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, random, randomBytes)->Arg(256)->Arg(kSize)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, recorded, recordedBytes)->Arg(256)->Arg(kSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

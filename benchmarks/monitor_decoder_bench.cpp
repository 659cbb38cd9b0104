// The stream monitor's decoder on the largest recorded stream repeated to 20 MB, in the caster
// link's 256-byte chunks. Compare with `gpsdecode -j` on the same file for a ratio.
#include "monitor/StreamMonitor.h"
#include "support/ManualClock.h"
#include "support/SharedData.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

std::vector<std::uint8_t> repeatedTo(const std::vector<std::uint8_t>& data, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size);
    while (!data.empty() && out.size() < size) out.insert(out.end(), data.begin(), data.end());
    return out;
}

void decodeRecordedStream(benchmark::State& state) {
    const auto path = sharedDataFile("rtcm3_msm7_GMSD7_first190k.rtcm3");
    if (path.empty()) {
        state.SkipWithError("recorded stream rtcm3_msm7_GMSD7_first190k.rtcm3 missing from tests/data");
        return;
    }
    const std::vector<std::uint8_t> stream = repeatedTo(readFileBytes(path), 20u << 20);
    ManualClock clock;
    StreamMonitor monitor(clock);
    const auto chunk = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        monitor.reset();
        for (std::size_t at = 0; at < stream.size(); at += chunk)
            monitor.feed(stream.data() + at, std::min(chunk, stream.size() - at));
        benchmark::DoNotOptimize(monitor.model().rows().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

BENCHMARK(decodeRecordedStream)->Arg(256)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The playback's epoch scan of a 256 MiB recording (the largest it opens) made of the bytes
// D3 03 FF repeated, one slice per iteration as the window runs it between events: the time of
// a slice is the longest the scan holds up the window, and the whole scan's time is the slices'.
#include "playback/EpochScan.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::size_t kRecording = 256u << 20;
constexpr std::size_t kSlice = 256u << 10;  // as the main window scans

void scanSlice(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kRecording);
    while (bytes.size() < kRecording) bytes.insert(bytes.end(), {0xD3, 0x03, 0xFF});
    bytes.resize(kRecording);
    auto scan = std::make_unique<EpochScan>(std::move(bytes));
    for (auto _ : state) {
        if (scan->advance(kSlice)) {
            state.PauseTiming();
            scan = std::make_unique<EpochScan>(scan->takeRecording());
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSlice));
}

BENCHMARK(scanSlice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

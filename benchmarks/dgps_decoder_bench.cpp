// FeedDgpsByte over the recorded RTCM 2 streams, in bytes per second.
#include "dgps/DgpsDecoder.h"
#include "support/SharedData.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The file is loaded and the decoder initialised before the timed loop, so only decoding is
// measured. The decoder is not initialised again between iterations: each later pass starts in the
// state the previous one left.
void feedRecordedStream(benchmark::State& state, const std::string& file) {
    const std::filesystem::path path = sharedDataFile(file);
    if (path.empty()) {
        state.SkipWithError(("recorded stream " + file + " missing from tests/data").c_str());
        return;
    }
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    DgpsDecoder decoder;
    initDgpsDecoder(decoder);
    long messages = 0;
    for (auto _ : state) {
        // Only positive results count as messages; zero and negative ones add nothing.
        for (std::uint8_t b : bytes) messages += feedDgpsByte(decoder, b) > 0;
        benchmark::DoNotOptimize(decoder);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    // The total spans all iterations, and kIsRate divides it by the elapsed time.
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(feedRecordedStream, bend, std::string("rtcm2_bend_types1-3-18-19-22-23-24.rtcm2"));
BENCHMARK_CAPTURE(feedRecordedStream, naujoks, std::string("rtcm2_naujoks_types1-3-14-16-31.rtcm2"));

}  // namespace

BENCHMARK_MAIN();

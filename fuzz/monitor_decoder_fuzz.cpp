// The stream monitor's decoder on arbitrary chunks: one table row per message type, and no
// count of successes and failures beyond the frames the bytes could hold.
#include "FuzzInput.h"
#include "monitor/StreamMonitor.h"
#include "support/ManualClock.h"

#include <cstdlib>
#include <set>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ManualClock clock;
    StreamMonitor monitor(clock);
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        monitor.feed(bytes, static_cast<std::size_t>(count));
        clock.set(clock.utcNow() + std::chrono::seconds(1));
        monitor.poll();
    });
    std::set<std::pair<int, int>> seen;
    std::uint64_t counted = 0;
    for (const auto& row : monitor.model().rows()) {
        if (!seen.emplace(row.protocol, row.type).second) std::abort();
        counted += row.count + row.failures;
    }
    // The shortest frame of either protocol takes at least three bytes.
    if (counted > size / 3 + 1) std::abort();
    return 0;
}

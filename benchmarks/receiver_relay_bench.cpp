// The correction relay over a pseudo-terminal opened at 115200 baud, its far side read no faster
// than a 115200-baud line delivers (11520 bytes/s, 8N1):
//   BM_RelayTick      one tick sending one second of a 3 kB/s stream (3000 bytes), raw (0) or
//                     wrapped in checked BINR frames (1): the time the window thread is blocked.
//   BM_RelayLatency   a 3 kB/s stream arriving in chunks every 85 ms for 6 s, relayed by a tick
//                     every second as the window does: delay from a byte's arrival at the bench
//                     to its arrival at the receiver (mean, 99th percentile, max) and the rate the
//                     receiver gets.
// Run by hand: build/benchmarks/receiver_relay_bench
#include "stream/CaptureFiles.h"
#include "app/ReceiverPortControls.h"
#include "app/RelayControls.h"
#include "receiver/CorrectionRelay.h"
#include "receiver/ReceiverPort.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/PtyCollector.h"
#include "support/PtyPair.h"
#include "support/RecordingControls.h"
#include "support/RecordingPrompt.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr double kLineBytesPerSecond = 115200.0 / 10.0;
constexpr int kStreamBytesPerSecond = 3000;

// A relay in RTK mode on an open pseudo-terminal, with its capture file in a folder of its own.
struct RelayRig {
    RelayRig() {
        controls.setText("COMList", pty.path());
        controls.setText("COMBaudRate", "115200");
        controls.setText("COMParity", "None");
        port.OpenPort();
        controls.setItemIndex("ProtocolsRadioGroup", 2);
        relay.ResetAfterConnect();
    }
    bool ok() const { return port.IsPortOpen(); }
    void Append(const std::uint8_t* bytes, int count) { captures.AppendCapture(captures.rtk, bytes, count); }

    PtyPair pty;
    QTemporaryDir folder;
    RecordingControls controls;
    RecordingPrompt prompt;
    ReceiverPortControls portView{controls};
    ReceiverPort port{portView, controls, prompt, [] { return std::vector<std::string>{}; }};
    CaptureFiles captures{folder.path().toStdString()};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RelayControls relayView{controls};
    CorrectionRelay relay{relayView, controls, scheduler, captures,
                          [this](const std::uint8_t* bytes, int count) { return port.WritePort(bytes, count); }};
};

// The window's event loop runs while the bench waits, as it does between ticks: the port hands its
// queued bytes to the line on it.
void runEventsUntil(SteadyClock::time_point until) {
    while (SteadyClock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::uint8_t> streamBytes(std::size_t count) {
    std::mt19937 random(3);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

void bmRelayTick(benchmark::State& state) {
    RelayRig rig;
    if (!rig.ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    rig.controls.setChecked("BINRPackCheck", state.range(0) != 0);
    PtyCollector receiver(rig.pty.master(), kLineBytesPerSecond);
    const std::vector<std::uint8_t> second = streamBytes(kStreamBytesPerSecond);
    for (auto _ : state) {
        state.PauseTiming();
        // The line drains the previous second's bytes, as it does between the window's ticks.
        runEventsUntil(SteadyClock::now() + std::chrono::milliseconds(300));
        rig.Append(second.data(), static_cast<int>(second.size()));
        state.ResumeTiming();
        rig.relay.relayNewBytes();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kStreamBytesPerSecond);
}
BENCHMARK(bmRelayTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void bmRelayLatency(benchmark::State& state) {
    using namespace std::chrono_literals;
    constexpr auto kChunkEvery = 85ms;  // 256-byte chunks of a 3 kB/s stream
    constexpr auto kRun = 6s;
    for (auto _ : state) {
        RelayRig rig;
        if (!rig.ok()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        PtyCollector receiver(rig.pty.master(), kLineBytesPerSecond);
        const std::vector<std::uint8_t> stream = streamBytes(kStreamBytesPerSecond * 8);
        std::vector<SteadyClock::time_point> arrived;  // per byte, at the bench
        const SteadyClock::time_point start = SteadyClock::now();
        SteadyClock::time_point nextChunk = start;
        SteadyClock::time_point nextTick = start + 1s;
        std::size_t appended = 0;
        while (SteadyClock::now() < start + kRun) {
            if (nextChunk <= nextTick) {
                runEventsUntil(nextChunk);
                const int count = static_cast<int>(std::min<std::size_t>(256, stream.size() - appended));
                rig.Append(stream.data() + appended, count);
                arrived.insert(arrived.end(), static_cast<std::size_t>(count), SteadyClock::now());
                appended += static_cast<std::size_t>(count);
                nextChunk += kChunkEvery;
            } else {
                runEventsUntil(nextTick);
                rig.relay.relayNewBytes();
                nextTick += 1s;
            }
        }
        // The last second's bytes go out at one more tick.
        rig.relay.relayNewBytes();
        while (receiver.size() < appended && SteadyClock::now() < start + kRun + 5s)
            runEventsUntil(SteadyClock::now() + 10ms);

        const std::vector<SteadyClock::time_point> delivered = receiver.arrivals();
        const std::size_t n = std::min(delivered.size(), arrived.size());
        std::vector<double> delays(n);
        for (std::size_t i = 0; i < n; ++i)
            delays[i] = std::chrono::duration<double, std::milli>(delivered[i] - arrived[i]).count();
        std::sort(delays.begin(), delays.end());
        double sum = 0;
        for (double d : delays) sum += d;
        state.counters["bytes"] = static_cast<double>(n);
        state.counters["lost"] = static_cast<double>(appended - n);
        state.counters["latency_mean_ms"] = n ? sum / static_cast<double>(n) : 0;
        state.counters["latency_p99_ms"] = n ? delays[n * 99 / 100] : 0;
        state.counters["latency_max_ms"] = n ? delays.back() : 0;
        const double span = n ? std::chrono::duration<double>(delivered[n - 1] - arrived[0]).count() : 0;
        state.counters["delivered_bytes_per_s"] = span > 0 ? static_cast<double>(n) / span : 0;
    }
}
BENCHMARK(bmRelayLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The caster link's receive pump against a loopback caster that sends a recorded RTCM 3 stream
// at a real rate, with the pump ticking once a second as in the bench: how far the capture file
// lags behind what the caster sent, and the process's peak memory. A second case floods the
// link as fast as loopback allows, to show that the bounded read buffer holds memory down.
// Run by hand; BENCH_PUMP_SECONDS sets the length of each run (default 60).
#include "caster/CasterLink.h"
#include "platform/QtScheduler.h"
#include "support/ManualClock.h"
#include "support/RecordingControls.h"
#include "support/SharedData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>

namespace {

int runSeconds() {
    const char* text = std::getenv("BENCH_PUMP_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 60;
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// bytesPerSecond 0: as fast as the connection takes them.
// The session without a window: the caster fields are given, its timers are Qt's without a window.
struct HeadlessView : CasterLinkView {
    CasterRequestFields fields;
    void showReceptionTime(std::string_view) override {}
    void showModePage(StreamMode) override {}
    CasterRequestFields requestFields() const override { return fields; }
};

// The RTK page's share of the work that is not decoding: the capture of every chunk.
struct CapturePage : StreamPage {
    explicit CapturePage(CaptureFiles& files) : captures(files) {}
    void handleChunk(std::span<const std::uint8_t> chunk) override {
        captures.AppendCapture(captures.rtk, chunk.data(), static_cast<int>(chunk.size()));
    }
    CaptureFiles& captures;
};

void pumpAgainstLoopbackCaster(benchmark::State& state, long bytesPerSecond) {
    const std::filesystem::path path = sharedDataFile("rtcm3_msm7_GMSD7_first190k.rtcm3");
    if (path.empty()) {
        state.SkipWithError("recorded stream rtcm3_msm7_GMSD7_first190k.rtcm3 missing from tests/data");
        return;
    }
    const std::vector<std::uint8_t> stream = readFileBytes(path);
    int argc = 1;
    char name[] = "caster_pump_bench";
    char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    for (auto _ : state) {
        QTemporaryDir folder;
        RecordingControls controls;
        ManualClock clock;
        CaptureFiles captures(folder.path().toStdString());
        HeadlessView view;
        QtScheduler scheduler(nullptr);
        CasterLink link(view, controls, clock, scheduler, captures, [] { return ProxySettings{}; });
        CapturePage page(captures);
        link.dispatcher.setPage(StreamMode::RTK, page);
        link.dispatcher.setMode(StreamMode::RTK);

        QTcpServer caster;
        caster.listen(QHostAddress::LocalHost, 0);
        QTcpSocket* client = nullptr;
        long long sent = 0;
        std::size_t at = 0;
        auto sendSome = [&](long long count) {
            while (count > 0 && client) {
                const std::size_t piece = std::min<std::size_t>(static_cast<std::size_t>(count), stream.size() - at);
                client->write(reinterpret_cast<const char*>(stream.data() + at), static_cast<qint64>(piece));
                sent += static_cast<long long>(piece);
                count -= static_cast<long long>(piece);
                at = (at + piece) % stream.size();
            }
        };
        QObject::connect(&caster, &QTcpServer::newConnection, [&] {
            client = caster.nextPendingConnection();
            client->write("ICY 200 OK\r\n");
        });
        QTimer sender;
        QObject::connect(&sender, &QTimer::timeout, [&] {
            if (!client) return;
            if (bytesPerSecond > 0)
                sendSome(bytesPerSecond / 10);
            else if (client->bytesToWrite() < 1 << 20)
                sendSome(1 << 20);
        });
        sender.start(100);

        view.fields.address = "127.0.0.1";
        view.fields.port = std::to_string(caster.serverPort());
        view.fields.login = "user";
        view.fields.password = "pass";
        view.fields.mountpoint = "MNT";
        // The session's own pump takes what arrived once a second from the connect on.
        link.session.connectToCaster();

        QEventLoop loop;
        QTimer::singleShot(runSeconds() * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        sender.stop();

        const auto captured = static_cast<long long>(std::filesystem::file_size(captures.pathOf(captures.rtk)));
        const long long unsent = client ? client->bytesToWrite() : 0;
        // The reply line is part of the capture; bytes the caster still holds were never sent.
        const long long lag = sent - unsent + 12 - captured;
        state.counters["sent_bytes"] = static_cast<double>(sent - unsent);
        state.counters["lag_bytes"] = static_cast<double>(lag);
        if (bytesPerSecond > 0)
            state.counters["lag_s"] = static_cast<double>(lag) / static_cast<double>(bytesPerSecond);
        state.counters["peak_rss_MiB"] = peakRssMiB();
        link.session.disconnectFromCaster();
    }
}

BENCHMARK_CAPTURE(pumpAgainstLoopbackCaster, real_rate_3kBps, 3000L)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(pumpAgainstLoopbackCaster, flood, 0L)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

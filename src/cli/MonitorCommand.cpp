#include "cli/MonitorCommand.h"

#include "cli/CasterRun.h"
#include "cli/ChunkSink.h"
#include "cli/MessageJson.h"
#include "cli/MonitorReport.h"
#include "cli/StreamClock.h"
#include "monitor/MonitorText.h"
#include "monitor/StreamMonitor.h"
#include "playback/EpochScan.h"
#include "playback/Playback.h"
#include "playback/PlaybackPacer.h"
#include "playback/RecordingFile.h"

#include <QTimer>

#include <array>
#include <cmath>
#include <optional>

namespace {

using namespace std::chrono;

// Stream time moves on in steps of this; each step hands the monitor all that became due.
constexpr milliseconds kTick{100};
constexpr std::size_t kChunk = 256;
constexpr int kDefaultBytesPerSecond = 1000;
constexpr int kMostBytesPerSecond = 1'000'000;

ExitCode refuse(const CommandContext& run, const std::string& reason) {
    run.progress.finish();
    run.errors << "satprobe monitor: " << reason << '\n' << std::flush;
    return ExitCode::Error;
}

std::string secondsText(milliseconds time) { return fixed(static_cast<double>(time.count()) / 1000.0, 1); }

// What both sources share: one JSON line per message, or the tables every S seconds.
struct MonitorOutput {
    bool json = false;
    std::optional<milliseconds> every;
};

ExitCode monitorFile(const std::string& file, const OptionValues& options, const MonitorOutput& output,
                     const CommandContext& run);
ExitCode monitorCaster(const OptionValues& options, const std::vector<std::string>& positional,
                       const MonitorOutput& output, const CommandContext& run);

}  // namespace

ExitCode runMonitor(const OptionValues& options, const std::vector<std::string>& positional,
                    const CommandContext& run) {
    const auto file = options.value("file");
    if (positional.empty() && (!file || file->empty()))
        return refuse(run, "needs a CASTER ([user[:password]@]host[:port]/MOUNT) or --file FILE");
    if (!positional.empty() && file) return refuse(run, "reads a CASTER or --file FILE, not both");
    MonitorOutput output;
    output.json = options.flag("json");
    if (const auto text = options.value("every")) {
        const auto seconds = decimalNumber(*text);
        if (!seconds || *seconds < 0.1 || *seconds > 1e7)
            return refuse(run, "--every must be a number of seconds from 0.1");
        output.every = milliseconds{std::llround(*seconds * 1000.0)};
    }
    if (output.json && output.every)
        return refuse(run, "--every prints the tables, which --json leaves out: give one of them");
    if (!positional.empty()) {
        if (options.value("bytes-per-second")) return refuse(run, "--bytes-per-second paces a --file only");
        return monitorCaster(options, positional, output, run);
    }
    if (options.value("duration")) return refuse(run, "--duration ends a CASTER's reception only");
    return monitorFile(*file, options, output, run);
}

namespace {

ExitCode monitorFile(const std::string& file, const OptionValues& options, const MonitorOutput& output,
                     const CommandContext& run) {
    const bool json = output.json;
    const std::optional<milliseconds> every = output.every;
    int bytesPerSecond = kDefaultBytesPerSecond;
    if (const auto text = options.value("bytes-per-second")) {
        const auto rate = decimalNumber(*text);
        if (!rate || *rate != std::floor(*rate) || *rate < 1 || *rate > kMostBytesPerSecond)
            return refuse(run,
                          "--bytes-per-second must be a whole number from 1 to " + std::to_string(kMostBytesPerSecond));
        bytesPerSecond = static_cast<int>(*rate);
    }

    RecordingReader reader(file);
    while (!reader.advance(4u << 20)) {}
    if (!reader.ok()) return refuse(run, "cannot read " + file + " (missing, unreadable or larger than 256 MB)");
    EpochScan scan(reader.take());
    while (!scan.advance(1u << 20)) {}
    const std::size_t size = scan.recording().size();
    PlaybackPacer pacer(size, PlaybackPacer::Pace::RecordingRate, bytesPerSecond, scan.steps());
    StreamClock clock(run.start);
    Playback playback(scan.takeRecording(), std::move(pacer), clock);
    StreamMonitor monitor(clock);
    MessageJson messages(run.out, file);
    if (json) monitor.setObserver(&messages);

    // On a terminal each percent redraws the line; in a log a line every tenth of the file.
    const std::size_t progressStep = run.progress.redraws() ? 1 : 10;
    std::size_t fed = 0;
    std::size_t shownPercent = 0;
    milliseconds nextReport = every.value_or(milliseconds{0});
    std::array<std::uint8_t, kChunk> chunk{};
    for (;;) {
        int count = 0;
        while ((count = playback.next(chunk.data(), static_cast<int>(chunk.size()))) > 0) {
            monitor.feed(chunk.data(), static_cast<std::size_t>(count));
            fed += static_cast<std::size_t>(count);
        }
        monitor.poll();
        const std::size_t percent = size == 0 ? 100 : fed * 100 / size;
        if (percent >= shownPercent + progressStep || (percent == 100 && shownPercent != 100)) {
            shownPercent = percent - percent % progressStep;
            run.progress.show("Reading " + file + ": " + std::to_string(percent) + "%, " +
                              secondsText(clock.elapsed()) + " s of stream");
        }
        if (every && clock.elapsed() >= nextReport) {
            run.progress.finish();
            writeMonitorReport(run.out, monitor.model(), clock.utcNow(),
                               {"Stream time " + secondsText(clock.elapsed()) + " s", false});
            while (nextReport <= clock.elapsed()) nextReport += *every;
        }
        if (count < 0) break;
        clock.advance(kTick);
    }
    run.progress.finish();
    if (!json)
        writeMonitorReport(run.out, monitor.model(), clock.utcNow(),
                           {"Stream time " + secondsText(clock.elapsed()) + " s, end of " + file, false});
    run.out << std::flush;
    return ExitCode::Done;
}

ExitCode monitorCaster(const OptionValues& options, const std::vector<std::string>& positional,
                       const MonitorOutput& output, const CommandContext& run) {
    CasterRun caster("monitor", run);
    if (const auto problem = caster.read(options, positional)) return caster.refuse(*problem);
    const std::string source = caster.target().display();
    StreamMonitor monitor(caster.clock());
    MessageJson messages(run.out, source);
    if (output.json) monitor.setObserver(&messages);
    std::uint64_t received = 0;
    ChunkSink sink([&](std::span<const std::uint8_t> chunk) {
        monitor.feed(chunk.data(), chunk.size());
        received += chunk.size();
    });
    caster.link().link().dispatcher.setPage(StreamMode::RTK, sink);
    caster.link().setMode(StreamMode::RTK);

    // The gap log moves on with time, data or not; the tables come out every --every seconds.
    QTimer poll;
    poll.setInterval(seconds{1});
    milliseconds nextReport = output.every.value_or(milliseconds{0});
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        monitor.poll();
        // JSON lines reach a pipe (jq, a logger) within a second, not when a buffer fills.
        run.out << std::flush;
        const auto elapsed = duration_cast<milliseconds>(caster.elapsed());
        if (!output.every || elapsed < nextReport) return;
        run.progress.finish();
        writeMonitorReport(run.out, monitor.model(), caster.clock().utcNow(),
                           {source + ", " + caster.elapsedText() + " of reception", true});
        run.out << std::flush;
        while (nextReport <= elapsed) nextReport += *output.every;
    });
    poll.start();
    const ExitCode code = caster.run([&] {
        run.progress.show("Monitoring " + source + ": " + std::to_string(received) + " bytes, " + caster.elapsedText() +
                          (caster.link().connected() ? "" : ", connecting"));
    });
    if (code != ExitCode::Done) return code;
    monitor.poll();
    if (!output.json)
        writeMonitorReport(run.out, monitor.model(), caster.clock().utcNow(),
                           {source + ", " + caster.elapsedText() + " of reception, end", true});
    run.out << std::flush;
    return ExitCode::Done;
}

}  // namespace

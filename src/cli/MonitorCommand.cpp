#include "cli/MonitorCommand.h"

#include "cli/CasterRun.h"
#include "cli/ChunkSink.h"
#include "cli/MessageJson.h"
#include "cli/MonitorConditionOptions.h"
#include "cli/MonitorJunit.h"
#include "cli/MonitorReport.h"
#include "cli/ObserverFanOut.h"
#include "cli/ReportFile.h"
#include "cli/ResultOutput.h"
#include "cli/StreamClock.h"
#include "monitor/MonitorCheck.h"
#include "monitor/MonitorText.h"
#include "monitor/StreamMonitor.h"
#include "playback/EpochScan.h"
#include "playback/Playback.h"
#include "playback/PlaybackPacer.h"
#include "playback/RecordingFile.h"

#include <QTimer>

#include <array>
#include <cmath>
#include <fstream>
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

std::string cannotRead(const std::string& file) {
    return "cannot read " + file + " (missing, unreadable or larger than 256 MB)";
}

std::string secondsText(milliseconds time) { return fixed(static_cast<double>(time.count()) / 1000.0, 1); }

// What both sources share: one JSON line per message (stamped with its arrival unless --no-time),
// or the tables every S seconds (with --json --sky, a SKY line instead); where they go; what the
// run is checked against.
struct MonitorOutput {
    bool json = false;
    bool time = true;
    bool sky = false;
    std::optional<milliseconds> every;
    ResultOutput* results = nullptr;
    MonitorConditions conditions;
    std::optional<std::string> junit;
};

// The observers of a run (its JSON lines and its conditions, as far as it has them), and the tables
// it shows from time to time.
class RunObservers {
public:
    RunObservers(const MonitorOutput& output, const CommandContext& run, const std::string& source, const Clock& clock)
        : output_(output),
          out_(run.out),
          json_(run.out, source, output.time ? &clock : nullptr),
          check_(output.conditions, clock) {
        if (output.json) fanOut_.add(json_);
        if (output.conditions.any()) fanOut_.add(check_);
    }
    void attach(StreamMonitor& monitor) {
        if (!fanOut_.empty()) monitor.setObserver(&fanOut_);
    }
    const MonitorCheck& check() const { return check_; }

    // The tables, or with --json a SKY line when --sky asks for one.
    void showTables(const StreamModel& model, StreamModel::TimePoint now, const MonitorReportHeading& heading) {
        if (!output_.json)
            writeMonitorReport(out_, model, now, heading);
        else if (output_.sky)
            json_.sky(model, now);
    }

private:
    const MonitorOutput& output_;
    std::ostream& out_;
    MessageJson json_;
    MonitorCheck check_;
    ObserverFanOut fanOut_;
};

// The end of every run that read its stream: quiet when the output's reader went away, an error
// when the output could not be written, else the conditions' verdict.
ExitCode finish(const MonitorOutput& output, const MonitorCheck& check, const std::string& source, double seconds,
                const CommandContext& run) {
    run.out << std::flush;
    if (output.results->state() == ResultOutput::State::ReaderGone) return ExitCode::Done;
    if (output.results->state() == ResultOutput::State::Failed) return refuse(run, output.results->failure());
    if (!output.conditions.any()) return ExitCode::Done;
    const std::vector<ConditionResult> results = check.judge();
    run.progress.finish();
    for (const ConditionResult& result : results)
        if (!result.met) run.errors << "satprobe monitor: unmet: " << result.name << ": " << result.detail << '\n';
    run.errors << std::flush;
    if (output.junit)
        if (const auto problem = writeReportFile(*output.junit, monitorJunit(results, source, seconds)))
            return refuse(run, *problem);
    return allMet(results) ? ExitCode::Done : ExitCode::CriterionNotMet;
}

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
    output.time = !options.flag("no-time");
    output.sky = options.flag("sky");
    if (output.sky && !output.json)
        return refuse(run, "--sky adds SKY lines to --json; the tables show the sky anyway");
    if (const auto text = options.value("every")) {
        const auto seconds = decimalNumber(*text);
        if (!seconds || *seconds < 0.1 || *seconds > 1e7)
            return refuse(run, "--every must be a number of seconds from 0.1");
        output.every = milliseconds{std::llround(*seconds * 1000.0)};
    }
    if (output.json && output.every && !output.sky)
        return refuse(run, "--every prints the tables, which --json leaves out: give one of them (or --json --sky)");
    if (!output.json && !output.time) return refuse(run, "--no-time leaves the time out of the JSON lines of --json");
    auto conditions = readMonitorConditions(options);
    if (const auto* problem = std::get_if<std::string>(&conditions)) return refuse(run, *problem);
    output.conditions = std::get<MonitorConditions>(std::move(conditions));
    output.junit = options.value("junit");
    if (output.junit && (output.junit->empty() || !output.conditions.any()))
        return refuse(run, "--junit FILE reports the conditions of --expect, --max-gap, --max-latency or --min-rate");
    if (!positional.empty()) {
        if (options.value("bytes-per-second")) return refuse(run, "--bytes-per-second paces a --file only");
    } else {
        if (options.value("duration")) return refuse(run, "--duration ends a CASTER's reception only");
        if (output.conditions.maxLatency)
            return refuse(run, "--max-latency needs a CASTER: a recording read at its own pace has no latency");
        // A recording that cannot be read leaves an earlier --out FILE as it was.
        if (!std::ifstream(*file, std::ios::binary)) return refuse(run, cannotRead(*file));
    }
    auto opened = ResultOutput::open(options.value("out"));
    if (const auto* problem = std::get_if<std::string>(&opened)) return refuse(run, *problem);
    const std::unique_ptr<ResultOutput> results = std::get<std::unique_ptr<ResultOutput>>(std::move(opened));
    output.results = results.get();
    const CommandContext toResults{results->stream(), run.errors, run.progress, run.start};
    if (!positional.empty()) return monitorCaster(options, positional, output, toResults);
    return monitorFile(*file, options, output, toResults);
}

namespace {

ExitCode monitorFile(const std::string& file, const OptionValues& options, const MonitorOutput& output,
                     const CommandContext& run) {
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
    if (!reader.ok()) return refuse(run, cannotRead(file));
    EpochScan scan(reader.take());
    while (!scan.advance(1u << 20)) {}
    const std::size_t size = scan.recording().size();
    PlaybackPacer pacer(size, PlaybackPacer::Pace::RecordingRate, bytesPerSecond, scan.steps());
    StreamClock clock(run.start);
    Playback playback(scan.takeRecording(), std::move(pacer), clock);
    StreamMonitor monitor(clock);
    RunObservers observers(output, run, file, clock);
    observers.attach(monitor);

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
            observers.showTables(monitor.model(), clock.utcNow(),
                                 {"Stream time " + secondsText(clock.elapsed()) + " s", false});
            while (nextReport <= clock.elapsed()) nextReport += *every;
        }
        if (count < 0 || output.results->state() != ResultOutput::State::Open) break;
        clock.advance(kTick);
    }
    run.progress.finish();
    observers.showTables(monitor.model(), clock.utcNow(),
                         {"Stream time " + secondsText(clock.elapsed()) + " s, end of " + file, false});
    return finish(output, observers.check(), file, duration<double>(clock.elapsed()).count(), run);
}

ExitCode monitorCaster(const OptionValues& options, const std::vector<std::string>& positional,
                       const MonitorOutput& output, const CommandContext& run) {
    CasterRun caster("monitor", run);
    if (const auto problem = caster.read(options, positional)) return caster.refuse(*problem);
    const std::string source = caster.target().display();
    StreamMonitor monitor(caster.clock());
    RunObservers observers(output, run, source, caster.clock());
    observers.attach(monitor);
    std::uint64_t received = 0;
    ChunkSink sink([&](std::span<const std::uint8_t> chunk) {
        monitor.feed(chunk.data(), chunk.size());
        received += chunk.size();
        if (output.results->state() != ResultOutput::State::Open) caster.stop();
    });
    caster.link().link().dispatcher.setPage(StreamMode::RTK, sink);
    caster.link().setMode(StreamMode::RTK);

    // The gap log moves on with time, data or not; the tables come out every --every seconds.
    QTimer poll;
    poll.setInterval(seconds{1});
    milliseconds nextReport = output.every.value_or(milliseconds{0});
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        monitor.poll();
        const auto elapsed = duration_cast<milliseconds>(caster.elapsed());
        if (!output.every || elapsed < nextReport) return;
        run.progress.finish();
        observers.showTables(monitor.model(), caster.clock().utcNow(),
                             {source + ", " + caster.elapsedText() + " of reception", true});
        if (output.results->state() != ResultOutput::State::Open) caster.stop();
        while (nextReport <= elapsed) nextReport += *output.every;
    });
    poll.start();
    const ExitCode code = caster.run([&] {
        run.progress.show("Monitoring " + source + ": " + std::to_string(received) + " bytes, " + caster.elapsedText() +
                          (caster.link().connected() ? "" : ", connecting"));
    });
    if (code != ExitCode::Done) return code;
    monitor.poll();
    if (output.results->state() == ResultOutput::State::Open)
        observers.showTables(monitor.model(), caster.clock().utcNow(),
                             {source + ", " + caster.elapsedText() + " of reception, end", true});
    return finish(output, observers.check(), source, duration<double>(caster.elapsed()).count(), run);
}

}  // namespace

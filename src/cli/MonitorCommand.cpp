#include "cli/MonitorCommand.h"

#include "cli/MessageJson.h"
#include "cli/MonitorReport.h"
#include "cli/StreamClock.h"
#include "monitor/MonitorText.h"
#include "monitor/StreamMonitor.h"
#include "playback/EpochScan.h"
#include "playback/Playback.h"
#include "playback/PlaybackPacer.h"
#include "playback/RecordingFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

using namespace std::chrono;

// Stream time moves on in steps of this; each step hands the monitor all that became due.
constexpr milliseconds kTick{100};
constexpr std::size_t kChunk = 256;
constexpr int kDefaultBytesPerSecond = 1000;
constexpr int kMostBytesPerSecond = 1'000'000;

ExitCode refuse(const MonitorRun& run, const std::string& reason) {
    run.progress.finish();
    run.errors << "satprobe monitor: " << reason << '\n' << std::flush;
    return ExitCode::Error;
}

std::optional<double> number(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string secondsText(milliseconds time) { return fixed(static_cast<double>(time.count()) / 1000.0, 1); }

}  // namespace

ExitCode runMonitor(const OptionValues& options, const std::vector<std::string>& positional, const MonitorRun& run) {
    if (!positional.empty())
        return refuse(run, "takes no arguments besides its options; the stream comes from --file FILE");
    const auto file = options.value("file");
    if (!file || file->empty()) return refuse(run, "--file FILE is required");
    const bool json = options.flag("json");
    std::optional<milliseconds> every;
    if (const auto text = options.value("every")) {
        const auto seconds = number(*text);
        if (!seconds || *seconds < 0.1 || *seconds > 1e7)
            return refuse(run, "--every must be a number of seconds from 0.1");
        every = milliseconds{std::llround(*seconds * 1000.0)};
    }
    if (json && every) return refuse(run, "--every prints the tables, which --json leaves out: give one of them");
    int bytesPerSecond = kDefaultBytesPerSecond;
    if (const auto text = options.value("bytes-per-second")) {
        const auto rate = number(*text);
        if (!rate || *rate != std::floor(*rate) || *rate < 1 || *rate > kMostBytesPerSecond)
            return refuse(run,
                          "--bytes-per-second must be a whole number from 1 to " + std::to_string(kMostBytesPerSecond));
        bytesPerSecond = static_cast<int>(*rate);
    }

    RecordingReader reader(*file);
    while (!reader.advance(4u << 20)) {}
    if (!reader.ok()) return refuse(run, "cannot read " + *file + " (missing, unreadable or larger than 256 MB)");
    EpochScan scan(reader.take());
    while (!scan.advance(1u << 20)) {}
    const std::size_t size = scan.recording().size();
    PlaybackPacer pacer(size, PlaybackPacer::Pace::RecordingRate, bytesPerSecond, scan.steps());
    StreamClock clock(run.start);
    Playback playback(scan.takeRecording(), std::move(pacer), clock);
    StreamMonitor monitor(clock);
    MessageJson messages(run.out, *file);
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
            run.progress.show("Reading " + *file + ": " + std::to_string(percent) + "%, " +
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
                           {"Stream time " + secondsText(clock.elapsed()) + " s, end of " + *file, false});
    run.out << std::flush;
    return ExitCode::Done;
}

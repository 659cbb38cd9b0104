#include "cli/TtffCommand.h"

#include "assist/AssistStore.h"
#include "assist/AssistedChunkHandler.h"
#include "assist/AssistedReceiver.h"
#include "assist/TtffReference.h"
#include "assist/TtffReport.h"
#include "binr/BinrFrameReader.h"
#include "stream/CaptureFiles.h"
#include "cli/CasterOptions.h"
#include "cli/CliAssistedPageView.h"
#include "cli/CliCasterLink.h"
#include "cli/CliFixMonitorView.h"
#include "cli/CliLog.h"
#include "cli/CliPrompt.h"
#include "cli/CliReceiver.h"
#include "cli/HistoryDatabase.h"
#include "cli/InterruptWatch.h"
#include "cli/ReportFile.h"
#include "cli/TtffJunit.h"
#include "cli/TtffOptions.h"
#include "cli/TtffResultText.h"
#include "history/TtffHistory.h"
#include "history/TtffSeriesRecord.h"
#include "platform/QtScheduler.h"
#include "platform/StreamMode.h"
#include "receiver/ReceiverPort.h"

#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

constexpr const char* kPrefix = "satprobe ttff";
// The series is ticked, and the progress line redrawn, this often: more than once a second.
constexpr int kTickMs = 250;

// Receives the assistance set into `store` as the Assisted page does: the chunk handler on the
// caster link in Assisted mode, ended by the end-of-set timer. The reason it failed, if it did.
std::optional<std::string> receiveAssistance(const CommandContext& run, CasterOptions caster, AssistStore& store,
                                             CliAssistedPageView& page, BinrFrameReader& casterReader,
                                             const Clock& clock, Scheduler& scheduler) {
    CliLog log(run.errors, run.progress, kPrefix);
    // Every arrival and every chunk is logged; only the reason of a failure is worth showing.
    log.setEcho(false);
    CaptureFiles captures;
    const std::string shown = caster.target.display();
    // The store reads the caster's reply line itself, as in the window.
    CliCasterLink link(std::move(caster), log, clock, captures, true);
    bool complete = false;
    AssistedChunkHandler chunks(page, log, scheduler, store, casterReader,
                                [&link] { link.link().session.endReception(); });
    link.link().session.addConnectReset([&casterReader] { casterReader.Reset(); });
    link.link().session.addDisconnectAction([&chunks] { chunks.StopAtDisconnect(); });
    chunks.onSetComplete([&] {
        complete = true;
        // "Get all data" and the end of the reception are worth seeing.
        log.setEcho(true);
    });
    link.setMode(StreamMode::Assisted);
    link.link().dispatcher.setPage(StreamMode::Assisted, chunks);

    QEventLoop loop;
    link.onEnded([&loop] { loop.quit(); });
    run.progress.show("Receiving the assistance set from " + shown);
    link.connect();
    if (link.receiving()) loop.exec();
    if (complete) return std::nullopt;
    if (const std::string reason = link.endReason(); !reason.empty()) return reason;
    return "the caster " + shown + " ended the stream before the assistance set was complete";
}

// "cycle 3/20: waiting for the fix, 12 s" and the like.
std::string progressText(const TtffCampaign& series, const Clock& clock) {
    const std::string head =
        "cycle " + std::to_string(series.cycleNumber()) + "/" + std::to_string(series.settings().cycles) + ": ";
    if (series.state() == TtffCampaign::State::Pause)
        return head + "pause, " + std::to_string(std::lround(std::floor(clock.secondsSince(series.pauseStart())))) +
               " of " + std::to_string(series.settings().pauseSeconds) + " s";
    const double waited = series.cycleNumber() == 0 ? 0 : clock.secondsSince(series.cycleStart());
    return head + "waiting for the fix, " + std::to_string(std::lround(std::floor(waited))) + " s";
}

}  // namespace

ExitCode runTtff(const OptionValues& options, const std::vector<std::string>& positional, const CommandContext& run) {
    const auto refuse = [&run](const std::string& reason) {
        run.progress.finish();
        run.errors << kPrefix << ": " << reason << '\n' << std::flush;
        return ExitCode::Error;
    };
    if (!positional.empty())
        return refuse("takes no arguments besides its options; the caster comes from --assist CASTER");
    auto read = readTtffOptions(options);
    if (const auto* error = std::get_if<std::string>(&read)) return refuse(*error);
    const TtffOptions& settings = std::get<TtffOptions>(read);
    if (settings.series.accuracyMetres && !settings.series.surveyedReference && !settings.series.assisted)
        return refuse("--accuracy needs a reference position: give --reference LAT,LON,H (or the full transfer's)");
    auto database = historyDatabase(options);
    if (const auto* error = std::get_if<std::string>(&database)) return refuse(*error);
    std::optional<CasterOptions> caster;
    if (settings.series.assisted) {
        auto casterRead = readCommandCasterOptions(*settings.assist, options);
        if (const auto* error = std::get_if<std::string>(&casterRead)) return refuse(*error);
        caster = std::get<CasterOptions>(std::move(casterRead));
    }

    SystemClock clock;
    QtScheduler scheduler(nullptr);
    // The port first: a receiver that is not there is said at once, not after the caster.
    CliReceiver receiver(run, settings.receiver, kPrefix);
    if (const auto problem = receiver.open()) return refuse(*problem);

    AssistStore store;
    CliAssistedPageView page;
    BinrFrameReader casterReader;
    if (caster) {
        if (caster->passwordInArgument)
            run.errors << kPrefix << ": " << kPasswordInArgumentWarning << '\n' << std::flush;
        if (auto failure = receiveAssistance(run, std::move(*caster), store, page, casterReader, clock, scheduler))
            return refuse(*failure);
    }

    // The Assisted page's transfer and fix monitor and the series, wired as the window wires them.
    CliFixMonitorView fixView;
    AssistedReceiver unit(receiver.port, page, fixView, receiver.log, receiver.prompt, clock, scheduler, store);
    TtffCampaign series(clock, [&store, &page] { return sentReferencePosition(store, page); });
    unit.joinSeries(series, settings.label, settings.receiver.port);

    QEventLoop loop;
    int printed = 0;
    series.onChange([&] {
        while (printed < series.finishedCycles()) {
            run.progress.finish();
            run.out << cycleLine(series.receiver(0).cycles()[static_cast<std::size_t>(printed++)]) << '\n'
                    << std::flush;
        }
        if (!series.running()) loop.quit();
    });
    // An interrupt ends the series after its current cycle (at once in a pause), so what was
    // measured is still reported and stored; a second one ends it at once.
    const InterruptWatch interrupts;
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (InterruptWatch::count() > 1) loop.quit();
        if (InterruptWatch::count() > 0 && !series.stopping()) series.Stop();
        series.Tick();
        if (series.running()) run.progress.show(progressText(series, clock));
    });
    if (!series.Start(settings.series)) {
        if (settings.series.accuracyMetres)
            return refuse(
                "--accuracy needs a reference position: the assistance set holds none; give --reference LAT,LON,H");
        return refuse("the series did not start");
    }
    tick.start();
    if (series.running()) loop.exec();
    tick.stop();
    run.progress.finish();

    run.out << seriesSummary(series) << std::flush;
    // The first failure is the one line; the reports and the history are still written.
    std::optional<std::string> failure;
    if (!receiver.port.IsPortOpen()) failure = receiver.loss;
    if (settings.csv)
        if (auto problem = writeReportFile(*settings.csv, ttffReport(series))) failure = failure.value_or(*problem);
    if (settings.junit)
        if (auto problem = writeReportFile(*settings.junit, ttffJunit(series, settings.label)))
            failure = failure.value_or(*problem);
    if (series.finishedCycles() > 0) {
        // A lab server that cannot be reached keeps the series in the local spool: it is sent with
        // a later store or list, so the run says so and its verdict stands.
        TtffHistory history(std::get<DatabaseTarget>(std::move(database)), TtffHistory::DefaultFile());
        TtffSeriesRecord record =
            TtffSeriesRecord::Of(series, 0, settings.label, settings.receiver.port, clock.localNow());
        if (const auto error = history.store(record)) {
            if (error->kind == HistoryError::Kind::Spooled)
                run.errors << kPrefix << ": " << error->line() << '\n' << std::flush;
            else
                failure = failure.value_or(error->line());
        }
    }
    if (failure) return refuse(*failure);
    const TtffVerdict verdict =
        TtffStatistics::Judge(series.receiver(0).outcomes(), settings.series.criterion, series.receiver(0).errors());
    return verdict.pass ? ExitCode::Done : ExitCode::CriterionNotMet;
}

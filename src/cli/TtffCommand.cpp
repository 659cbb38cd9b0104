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

#include <algorithm>
#include <cmath>
#include <memory>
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
    // With several receivers every line about one of them begins with its label.
    const bool several = settings.receivers.size() > 1;
    const auto about = [several](const TtffReceiverOptions& receiver, const std::string& text) {
        return several ? labelledLines(text, receiver.label) : text;
    };
    // The ports first: a receiver that is not there is said at once, not after the caster.
    std::vector<std::unique_ptr<CliReceiver>> ports;
    for (const TtffReceiverOptions& receiver : settings.receivers) {
        ports.push_back(std::make_unique<CliReceiver>(
            run, receiver.line, several ? std::string(kPrefix) + ": " + receiver.label : std::string(kPrefix)));
        if (const auto problem = ports.back()->open()) return refuse(about(receiver, *problem));
    }

    AssistStore store;
    CliAssistedPageView page;
    BinrFrameReader casterReader;
    if (caster) {
        if (caster->passwordInArgument)
            run.errors << kPrefix << ": " << kPasswordInArgumentWarning << '\n' << std::flush;
        if (auto failure = receiveAssistance(run, std::move(*caster), store, page, casterReader, clock, scheduler))
            return refuse(*failure);
    }

    // Each receiver's transfer and fix monitor, all sending the one store, and the series over
    // them, wired as the window wires them.
    TtffCampaign series(clock, [&store, &page] { return sentReferencePosition(store, page); });
    std::vector<std::unique_ptr<CliFixMonitorView>> fixViews;
    std::vector<std::unique_ptr<AssistedReceiver>> units;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        CliReceiver& receiver = *ports[i];
        fixViews.push_back(std::make_unique<CliFixMonitorView>());
        units.push_back(std::make_unique<AssistedReceiver>(receiver.port, page, *fixViews.back(), receiver.log,
                                                           receiver.prompt, clock, scheduler, store));
        units.back()->joinSeries(series, settings.receivers[i].label, receiver.line.port);
        // One receiver's loss ends the run; of several, it is said at once and the others go on.
        if (several)
            receiver.port.addEventListener([&run, &receiver](const PortEvent& event) {
                if (event.kind != PortEvent::Kind::Lost) return;
                run.progress.finish();
                run.errors << receiver.prefix << ": " << receiver.loss << '\n' << std::flush;
            });
    }

    QEventLoop loop;
    std::vector<int> printed(settings.receivers.size(), 0);
    series.onChange([&] {
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const TtffReceiverSeries& receiver = series.receiver(static_cast<int>(i));
            while (printed[i] < receiver.finishedCycles()) {
                run.progress.finish();
                run.out << about(settings.receivers[i],
                                 cycleLine(receiver.cycles()[static_cast<std::size_t>(printed[i]++)]) + "\n")
                        << std::flush;
            }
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

    for (int i = 0; i < series.receiverCount(); ++i)
        run.out << about(settings.receivers[static_cast<std::size_t>(i)], seriesSummary(series, i));
    run.out << std::flush;
    // The first failure is the one line; the reports and the history are still written.
    std::optional<std::string> failure;
    const bool anyOpen =
        std::any_of(ports.begin(), ports.end(), [](const auto& receiver) { return receiver->port.IsPortOpen(); });
    if (!several && !anyOpen) failure = ports.front()->loss;
    if (several && !anyOpen) failure = "every receiver's port was lost";
    if (settings.csv)
        if (auto problem = writeReportFile(*settings.csv, ttffReport(series))) failure = failure.value_or(*problem);
    if (settings.junit)
        if (auto problem = writeReportFile(*settings.junit, ttffJunit(series))) failure = failure.value_or(*problem);
    if (series.finishedCycles() > 0) {
        // A lab server that cannot be reached keeps the series in the local spool: it is sent with
        // a later store or list, so the run says so and its verdict stands. The receivers' series
        // of one run share its id, and are stored in their order.
        TtffHistory history(std::get<DatabaseTarget>(std::move(database)), TtffHistory::DefaultFile());
        const std::string runId = TtffHistory::NewSeriesId();
        const DateTime end = clock.localNow();
        for (int i = 0; i < series.receiverCount(); ++i) {
            const TtffReceiverOptions& receiver = settings.receivers[static_cast<std::size_t>(i)];
            TtffSeriesRecord record = TtffSeriesRecord::Of(series, i, receiver.label, receiver.line.port, end);
            record.runId = runId;
            if (const auto error = history.store(record)) {
                if (error->kind == HistoryError::Kind::Spooled)
                    run.errors << kPrefix << ": " << error->line() << '\n' << std::flush;
                else
                    failure = failure.value_or(error->line());
            }
        }
    }
    if (failure) return refuse(*failure);
    bool allPass = true;
    for (int i = 0; i < series.receiverCount(); ++i) {
        const TtffReceiverSeries& measured = series.receiver(i);
        allPass =
            allPass && TtffStatistics::Judge(measured.outcomes(), settings.series.criterion, measured.errors()).pass;
    }
    return allPass ? ExitCode::Done : ExitCode::CriterionNotMet;
}

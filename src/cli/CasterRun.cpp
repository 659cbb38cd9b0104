/*
 * Carries one receiving command from its arguments to its exit code. read() must succeed before
 * run(), because it creates the link and hooks the byte counter to it. run() then spins a local
 * event loop that the watch timer, the link's end callback or stop() can quit. The callback and
 * stop() leave a reason in failure_, and the exit code is decided after the loop from that reason
 * and the byte count.
 */
#include "cli/CasterRun.h"

#include "cli/CasterOptions.h"
#include "cli/InterruptWatch.h"

#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

// How often interrupts and the duration are looked at, so a run may overshoot its duration by
// about this much.
constexpr std::chrono::milliseconds kWatchPeriod{100};

// Whole seconds, or tenths for a run shorter than ten seconds ("25", "0.5").
std::string secondsText(std::chrono::steady_clock::duration time) {
    const double seconds = std::chrono::duration<double>(time).count();
    char text[32];
    std::snprintf(text, sizeof text, seconds < 10 ? "%.1f" : "%.0f", seconds);
    return text;
}

}  // namespace

CasterRun::CasterRun(std::string command, const CommandContext& context, const std::filesystem::path& captureFolder)
    : command_(std::move(command)),
      context_(context),
      log_(context.errors, context.progress, "satprobe " + command_),
      captures_(captureFolder) {
    log_.setEcho(false);
    // The callback uses log_, which is declared before captures_ and therefore outlives it.
    captures_.setLog([this](std::string_view line) { log_.appendLog(line); });
}

CasterRun::~CasterRun() = default;

std::optional<std::string> CasterRun::read(const OptionValues& options, const std::vector<std::string>& positional) {
    if (positional.size() != 1) return "needs one CASTER: [user[:password]@]host[:port]/MOUNT";
    if (const auto text = options.value("duration")) {
        const auto seconds = decimalNumber(*text);
        // The upper bound keeps the conversion to milliseconds well within range; "0.5" becomes
        // 500 ms.
        if (!seconds || *seconds < 0.1 || *seconds > 1e7) return "--duration must be a number of seconds from 0.1";
        duration_ = std::chrono::milliseconds{std::llround(*seconds * 1000.0)};
    }
    log_.setEcho(options.flag("verbose"));
    auto parsed = readCommandCasterOptions(positional.front(), options);
    if (auto* problem = std::get_if<std::string>(&parsed)) return *problem;
    CasterOptions& casterOptions = std::get<CasterOptions>(parsed);
    // Copied before the options are moved into the link below; run() needs the target for its
    // failure line.
    target_ = casterOptions.target;
    passwordInArgument_ = casterOptions.passwordInArgument;
    link_ = std::make_unique<CliCasterLink>(std::move(casterOptions), log_, clock_, captures_);
    // Whatever page a command gives the stream, what reached one counts as data.
    link_->link().dispatcher.addChunkObserver(
        [this](StreamMode, std::span<const std::uint8_t> chunk) { receivedBytes_ += chunk.size(); });
    return std::nullopt;
}

std::string CasterRun::elapsedText() const {
    // 3725 seconds come out as "1:02:05".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed()).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

ExitCode CasterRun::run(const std::function<void()>& showProgress) {
    QEventLoop loop;
    // Lets stop() reach the loop from callbacks that run inside it. It is cleared after exec(),
    // before the local loop goes away.
    loop_ = &loop;
    link_->onEnded([this, &loop] {
        // A missing mountpoint names itself; any other failure names the caster too.
        if (link_->end()->reason == ReceptionEndReason::NoMountpoint)
            failure_ = link_->endReason();
        else
            failure_ = link_->endReason() + " (" + target_.display() + ")";
        loop.quit();
    });
    QTimer progress;
    progress.setInterval(context_.progress.redraws() ? std::chrono::seconds{1} : std::chrono::seconds{10});
    QObject::connect(&progress, &QTimer::timeout, &loop, [&] { showProgress(); });
    QTimer watch;
    watch.setInterval(kWatchPeriod);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        // Quitting here sets no failure, so such a run succeeds if any stream byte arrived.
        if (InterruptWatch::count() > 0 || (duration_ && elapsed() >= *duration_)) loop.quit();
    });

    if (passwordInArgument_) {
        context_.progress.finish();
        context_.errors << "satprobe " << command_ << ": " << kPasswordInArgumentWarning << '\n' << std::flush;
    }
    const InterruptWatch interrupts;
    // Set before the watch starts, since elapsed() would otherwise count from the clock's epoch
    // and could exceed the duration at once.
    started_ = std::chrono::steady_clock::now();
    progress.start();
    watch.start();
    // Even a connect that fails at once ends through onEnded, from the loop.
    link_->connect();
    loop.exec();
    loop_ = nullptr;
    // The duration, an interrupt or stop() can end the loop while the stream is still running.
    if (link_->receiving()) link_->disconnect();
    context_.progress.finish();
    // A recorded reason goes before the check for missing data, so a failed connect is reported by
    // its cause and with a single line.
    if (failure_) return refuse(*failure_);
    // A caster that takes the request and then sends nothing must not pass for a good run.
    if (receivedBytes_ == 0) return refuse("no data from the caster in " + secondsText(elapsed()) + " s");
    return ExitCode::Done;
}

void CasterRun::stop(std::optional<std::string> reason) {
    // The first reason is kept, and a later one does not replace it. Outside run() there is no
    // loop to quit.
    if (reason && !failure_) failure_ = std::move(reason);
    if (loop_) loop_->quit();
}

ExitCode CasterRun::refuse(const std::string& reason) {
    context_.progress.finish();
    context_.errors << "satprobe " << command_ << ": " << reason << '\n' << std::flush;
    return ExitCode::Error;
}

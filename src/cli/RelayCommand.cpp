#include "cli/RelayCommand.h"

#include "cli/CasterRun.h"
#include "cli/ChunkSink.h"
#include "cli/CliReceiver.h"
#include "cli/CliRelayView.h"
#include "receiver/CorrectionRelay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

// How long the end of a run waits for the port to take what the relay queued.
constexpr int kDrainWaitMs = 10000;

}  // namespace

ExitCode runRelay(const OptionValues& options, const std::vector<std::string>& positional,
                  const CommandContext& context) {
    const QTemporaryDir captureFolder;
    CasterRun run("relay", context, captureFolder.path().toStdString());
    if (!captureFolder.isValid()) return run.refuse("cannot make a temporary folder for the stream's capture");
    if (const auto problem = run.read(options, positional)) return run.refuse(*problem);
    auto line = readReceiverLine(options);
    if (const auto* problem = std::get_if<std::string>(&line)) return run.refuse(*problem);
    CliReceiver receiver(context, std::get<ReceiverLine>(line), "satprobe relay");
    if (const auto problem = receiver.open()) return run.refuse(*problem);

    CaptureFiles& captures = run.captures();
    CliRelayView view(StreamMode::RTK, options.flag("binr"));
    CorrectionRelay relay(view, run.log(), captures, [&receiver](const std::uint8_t* bytes, int count) {
        return receiver.port.WritePort(bytes, count);
    });
    view.onTick([&relay] { relay.relayNewBytes(); });
    std::uint64_t received = 0;
    ChunkSink sink([&](std::span<const std::uint8_t> chunk) {
        if (captures.AppendCapture(captures.rtk, chunk.data(), static_cast<int>(chunk.size())))
            received += chunk.size();
    });
    run.link().link().dispatcher.setPage(StreamMode::RTK, sink);
    run.link().setMode(StreamMode::RTK);
    run.link().link().session.addConnectedReset([&relay] { relay.ResetAfterConnect(); });
    receiver.port.addCloseAction([&] {
        relay.Stop();
        run.stop(receiver.log.lastLine());
    });
    relay.toggleRelay(RelayedStream::Rtk);

    const std::string source = run.target().display();
    const std::string device = std::get<ReceiverLine>(line).port;
    ExitCode code = run.run([&] {
        context.progress.show("Relaying " + source + " to " + device + ": " + std::to_string(received) +
                              " bytes received, " + std::to_string(view.sent(RelayedStream::Rtk)) + " sent, " +
                              run.elapsedText() + (run.link().connected() ? "" : ", connecting"));
    });
    if (code != ExitCode::Done) return code;
    // What arrived since the last tick still goes to the receiver.
    relay.relayNewBytes();
    const QDeadlineTimer drained(kDrainWaitMs);
    while (receiver.port.IsPortOpen() && receiver.port.PendingWrite() > 0 && !drained.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!receiver.port.IsPortOpen()) return run.refuse(receiver.log.lastLine());
    if (const int pending = receiver.port.PendingWrite(); pending > 0)
        return run.refuse("the receiver did not take the last " + std::to_string(pending) + " bytes");
    relay.Stop();
    context.out << "Relayed " << view.sent(RelayedStream::Rtk) << " of " << received << " bytes from " << source
                << " to " << device << " in " << run.elapsedText() << '\n'
                << std::flush;
    return ExitCode::Done;
}

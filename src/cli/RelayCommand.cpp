#include "cli/RelayCommand.h"

#include "cli/CasterRun.h"
#include "cli/ChunkSink.h"
#include "cli/CliReceiver.h"
#include "cli/CliRelayView.h"
#include "platform/QtScheduler.h"
#include "receiver/CorrectionRelay.h"
#include "receiver/RelayCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

// How long the end of a run waits for the port to take what the relay queued.
constexpr int kDrainWaitMs = 10000;
// The capture file is started afresh once it holds this much and all of it has been sent: a few
// MiB are hours of an RTK stream, so files come and go rarely, and the temporary folder of a run
// that lasts for days stays small while the receiver keeps up.
constexpr std::uint64_t kCaptureBound = 4u << 20;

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
    QtScheduler scheduler(nullptr);
    CorrectionRelay relay(view, run.log(), scheduler, captures, [&receiver](const std::uint8_t* bytes, int count) {
        return receiver.port.WritePort(bytes, count);
    });
    RelayCapture capture(captures, captures.rtk, relay, kCaptureBound);
    relay.afterEachTick([&capture] { capture.afterTick(); });
    std::uint64_t received = 0;
    ChunkSink sink([&](std::span<const std::uint8_t> chunk) {
        if (captures.AppendCapture(captures.rtk, chunk.data(), static_cast<int>(chunk.size())))
            received += chunk.size();
    });
    run.link().link().dispatcher.setPage(StreamMode::RTK, sink);
    run.link().setMode(StreamMode::RTK);
    run.link().link().session.addConnectedReset([&relay] { relay.ResetAfterConnect(); });
    receiver.port.addCloseAction([&relay] { relay.StopAtPortClose(); });
    // The receiver's own listener, registered first, has taken the reason.
    receiver.port.addEventListener([&](const PortEvent& event) {
        if (event.kind == PortEvent::Kind::Lost) run.stop(receiver.loss);
    });
    relay.toggleRelay(RelayedStream::Rtk);

    const std::string source = run.target().display();
    const std::string device = std::get<ReceiverLine>(line).port;
    ExitCode code = run.run([&] {
        context.progress.show("Relaying " + source + " to " + device + ": " + std::to_string(received) +
                              " bytes received, " + std::to_string(capture.relayed()) + " sent, " + run.elapsedText() +
                              (run.link().connected() ? "" : ", connecting"));
    });
    if (code != ExitCode::Done) return code;
    // What arrived since the last tick still goes to the receiver, offered again as the port's
    // queue makes room for it.
    const auto unsent = [&] {
        const std::uint64_t relayed = capture.relayed();
        return (received > relayed ? received - relayed : 0) + static_cast<std::uint64_t>(receiver.port.PendingWrite());
    };
    relay.relayNewBytes();
    const QDeadlineTimer drained(kDrainWaitMs);
    while (receiver.port.IsPortOpen() && unsent() > 0 && !drained.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        relay.relayNewBytes();
    }
    if (!receiver.port.IsPortOpen()) return run.refuse(receiver.loss);
    if (const std::uint64_t left = unsent(); left > 0)
        return run.refuse("the receiver did not take the last " + std::to_string(left) + " bytes");
    relay.Stop();
    context.out << "Relayed " << capture.relayed() << " of " << received << " bytes from " << source << " to " << device
                << " in " << run.elapsedText() << '\n'
                << std::flush;
    return ExitCode::Done;
}

/*
 * Turns the receiver options into a ReceiverLine and runs the port with it. Option readers return
 * either the line or a one-line problem; open() then opens the port first and the receiver log
 * second, and only with both in place does it start copying received bytes to the log.
 */
#include "cli/CliReceiver.h"

namespace {

constexpr int kDefaultReceiverLogMegabytes = 100;

}  // namespace

std::optional<std::string> readLineSettings(const std::optional<std::string>& baud,
                                            const std::optional<std::string>& parity, ReceiverLine& line) {
    line.baudRate = FixedLinePortView::kDefaultBaudRate;
    if (baud) {
        if (!wholeNumber(*baud, 1, 4'000'000)) return std::string("--baud must be a whole number of bits per second");
        line.baudRate = *baud;
    }
    // The option is lower case and compared exactly; the port view gets the capitalised name.
    const std::string given = parity.value_or("none");
    if (given != "none" && given != "odd") return std::string("--parity must be none or odd");
    line.parity = given == "none" ? "None" : "Odd";
    return std::nullopt;
}

std::variant<ReceiverLine, std::string> readLineOptions(const OptionValues& options) {
    ReceiverLine line;
    if (auto problem = readLineSettings(options.value("baud"), options.value("parity"), line))
        return std::move(*problem);
    line.receiverLog = options.value("rx-log");
    if (line.receiverLog && line.receiverLog->empty()) return std::string("--rx-log needs a FILE");
    int megabytes = kDefaultReceiverLogMegabytes;
    if (const auto text = options.value("rx-log-max")) {
        const int most = static_cast<int>(ReceiverLog::kMostBytes >> 20);
        const auto given = wholeNumber(*text, 1, most);
        if (!given) return "--rx-log-max must be a whole number of MB from 1 to " + std::to_string(most);
        if (!line.receiverLog) return std::string("--rx-log-max bounds the file of --rx-log FILE");
        megabytes = *given;
    }
    // Widened before the shift, since 4000 << 20 does not fit a 32-bit int; the default 100 gives
    // 104857600 bytes.
    line.receiverLogBytes = static_cast<std::uint64_t>(megabytes) << 20;
    return line;
}

std::variant<ReceiverLine, std::string> readReceiverLine(const OptionValues& options) {
    const auto port = options.nonEmpty("port");
    if (!port) return std::string("--port DEVICE is required");
    auto line = readLineOptions(options);
    // A problem found by readLineOptions passes through untouched.
    if (auto* read = std::get_if<ReceiverLine>(&line)) read->port = *port;
    return line;
}

// The port refers to the view, log and prompt, and the listener captures `this`, so the object
// must stay where it was built.
CliReceiver::CliReceiver(const CommandContext& context, const ReceiverLine& receiverLine, const std::string& linePrefix)
    : run(context),
      prefix(linePrefix),
      line(receiverLine),
      log(run.errors, run.progress, prefix),
      prompt(run.errors, run.progress, prefix),
      view(line.port, line.baudRate, line.parity),
      port(view, log, prompt, [name = line.port] { return std::vector<std::string>{name}; }) {
    log.setEcho(false);
    port.addEventListener([this](const PortEvent& event) {
        if (event.kind == PortEvent::Kind::Lost)
            loss = portOpen ? ReceiverPort::kLostLine + event.reason : event.reason;
        // Updated last: the Lost case above needs the state before this event to tell a failed
        // open from a later loss.
        portOpen = event.kind == PortEvent::Kind::Opened;
    });
}

std::optional<std::string> CliReceiver::open() {
    // The window's message box names no device; the log's line does.
    prompt.setEcho(false);
    port.OpenPort();
    prompt.setEcho(true);
    // The listener has stored the reason during OpenPort().
    if (!port.IsPortOpen()) return loss;
    if (!line.receiverLog) return std::nullopt;
    receiverLog.emplace(*line.receiverLog, line.receiverLogBytes, clock);
    if (auto problem = receiverLog->open()) {
        // Without its log the run does not start, so the device is released.
        port.ClosePort();
        return problem;
    }
    // Set only after the log is open, because the tap dereferences `receiverLog`.
    port.setReceivedTap([this](const std::uint8_t* bytes, std::size_t count) {
        if (receiverLog->append(bytes, count) || receiverLogFailureShown) return;
        // Said once: the run goes on without its log.
        receiverLogFailureShown = true;
        run.progress.finish();
        run.errors << prefix << ": the receiver log stopped: " << receiverLog->failure() << '\n' << std::flush;
    });
    return std::nullopt;
}

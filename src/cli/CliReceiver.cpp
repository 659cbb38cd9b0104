#include "cli/CliReceiver.h"

std::variant<ReceiverLine, std::string> readReceiverLine(const OptionValues& options) {
    ReceiverLine line;
    const auto port = options.nonEmpty("port");
    if (!port) return std::string("--port DEVICE is required");
    line.port = *port;
    line.baudRate = CliReceiverPortView::kDefaultBaudRate;
    if (const auto baud = options.value("baud")) {
        if (!wholeNumber(*baud, 1, 4'000'000)) return std::string("--baud must be a whole number of bits per second");
        line.baudRate = *baud;
    }
    const std::string parity = options.value("parity").value_or("none");
    if (parity != "none" && parity != "odd") return std::string("--parity must be none or odd");
    line.parity = parity == "none" ? "None" : "Odd";
    return line;
}

CliReceiver::CliReceiver(const CommandContext& run, const ReceiverLine& line, const std::string& prefix)
    : log(run.errors, run.progress, prefix),
      prompt(run.errors, run.progress, prefix),
      view(line.port, line.baudRate, line.parity),
      port(view, log, prompt, [name = line.port] { return std::vector<std::string>{name}; }) {
    log.setEcho(false);
}

std::optional<std::string> CliReceiver::open() {
    // The window's message box names no device; the log's line does.
    prompt.setEcho(false);
    port.OpenPort();
    prompt.setEcho(true);
    if (port.IsPortOpen()) return std::nullopt;
    const std::string& reason = log.lastLine();
    return reason.starts_with("Can't open") ? reason : prompt.lastMessage();
}

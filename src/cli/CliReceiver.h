// The receiver's port for a run without a window: its line read from --port DEVICE, --baud N
// (default the window's 115200) and --parity none|odd, and the port itself with plain views. Its
// log stays quiet, since every read of the receiver is logged as a hex dump; its last line says
// why the port failed or went away.
#pragma once

#include "cli/CliLog.h"
#include "cli/CliPrompt.h"
#include "cli/CliReceiverPortView.h"
#include "cli/CommandContext.h"
#include "cli/OptionValues.h"
#include "receiver/ReceiverPort.h"

#include <optional>
#include <string>
#include <variant>

struct ReceiverLine {
    std::string port;
    std::string baudRate;
    std::string parity;  // "None" or "Odd", as the window's list names them
};

// The line, or one line saying what is wrong with the options.
std::variant<ReceiverLine, std::string> readReceiverLine(const OptionValues& options);

struct CliReceiver {
    // `prefix` begins the lines of the log and the prompt ("satprobe relay").
    CliReceiver(const CommandContext& run, const ReceiverLine& line, const std::string& prefix);

    // Opens the port; why it did not open, when it did not.
    std::optional<std::string> open();

    CliLog log;
    CliPrompt prompt;
    CliReceiverPortView view;
    ReceiverPort port;
};

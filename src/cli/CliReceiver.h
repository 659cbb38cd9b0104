// The receiver's port for a run without a window: its line read from --port DEVICE, --baud N
// (default the window's 115200) and --parity none|odd, and the port itself with plain views. Its
// log stays quiet, since every read of the receiver is logged as a hex dump; the port's events
// say why it failed to open or went away. With --rx-log FILE every byte the receiver sends is
// kept in FILE with RTKLIB's time tags, bounded by --rx-log-max MB.
#pragma once

#include "cli/CliLog.h"
#include "cli/CliPrompt.h"
#include "receiver/FixedLinePortView.h"
#include "cli/CommandContext.h"
#include "cli/OptionValues.h"
#include "platform/Clock.h"
#include "receiver/ReceiverLog.h"
#include "receiver/ReceiverPort.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct ReceiverLine {
    std::string port;
    std::string baudRate;
    std::string parity;                      // "None" or "Odd", as the window's list names them
    std::optional<std::string> receiverLog;  // --rx-log FILE
    std::uint64_t receiverLogBytes = 0;      // its bound
};

// The line, or one line saying what is wrong with the options.
std::variant<ReceiverLine, std::string> readReceiverLine(const OptionValues& options);
// The line without its port (--baud, --parity, --rx-log, --rx-log-max), or what is wrong with it.
std::variant<ReceiverLine, std::string> readLineOptions(const OptionValues& options);
// Sets `line`'s baud rate and parity from these texts of --baud and --parity, each its default
// when absent; what is wrong with them, if anything.
std::optional<std::string> readLineSettings(const std::optional<std::string>& baud,
                                            const std::optional<std::string>& parity, ReceiverLine& line);

struct CliReceiver {
    // `prefix` begins the lines of the log and the prompt ("satprobe relay").
    CliReceiver(const CommandContext& run, const ReceiverLine& line, const std::string& prefix);

    // Opens the port and the receiver log; why either did not open, when one did not.
    std::optional<std::string> open();

    const CommandContext& run;
    std::string prefix;
    ReceiverLine line;
    SystemClock clock;
    std::optional<ReceiverLog> receiverLog;
    bool receiverLogFailureShown = false;
    CliLog log;
    CliPrompt prompt;
    FixedLinePortView view;
    ReceiverPort port;
    // Why the port did not open, or the log's line of its loss since ("Receiver port lost: the
    // device hung up"); empty while neither happened.
    std::string loss;
    bool portOpen = false;
};

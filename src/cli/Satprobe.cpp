// satprobe: the bench without a window, for lab machines and CI jobs. Results go to stdout,
// progress and the one line of an error to stderr; the exit status says done (0), criterion
// not met (1) or error (2).
#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/HistoryCommand.h"
#include "cli/MonitorCommand.h"
#include "cli/ProgressLine.h"
#include "cli/RecordCommand.h"
#include "cli/RelayCommand.h"
#include "cli/TtffCommand.h"

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>

#include <unistd.h>

namespace {

ExitCode run(const QStringList& arguments) {
    const Invocation invocation = readCommandLine(arguments, satprobeCommands());
    switch (invocation.kind) {
        case Invocation::Kind::Help:
            std::cout << invocation.text << std::flush;
            return ExitCode::Done;
        case Invocation::Kind::Error:
            std::cerr << invocation.text << '\n' << std::flush;
            return ExitCode::Error;
        case Invocation::Kind::Run:
            break;
    }
    ProgressLine progress(std::cerr, isatty(STDERR_FILENO) == 1);
    // A whole second, so that what is counted per second does not depend on when the run began.
    const auto start = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const CommandContext context{std::cout, std::cerr, progress, start};
    if (invocation.command->name == "monitor") return runMonitor(invocation.options, invocation.positional, context);
    if (invocation.command->name == "record") return runRecord(invocation.options, invocation.positional, context);
    if (invocation.command->name == "relay") return runRelay(invocation.options, invocation.positional, context);
    if (invocation.command->name == "ttff") return runTtff(invocation.options, invocation.positional, context);
    if (invocation.command->name == "history") return runHistory(invocation.options, invocation.positional, context);
    std::cerr << "satprobe: " << invocation.command->name << " cannot run here\n";
    return ExitCode::Error;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader of the output that goes away (`| head`) shows as a failed write the command can end
    // on quietly, instead of killing the process mid-line.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("satprobe"));
    try {
        return exitStatus(run(QCoreApplication::arguments()));
    } catch (const std::exception& failure) {
        std::cerr << "satprobe: " << failure.what() << '\n';
    }
    return exitStatus(ExitCode::Error);
}

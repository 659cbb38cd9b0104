// The frame of a command that receives from a caster: it reads CASTER with the connection's
// options and --duration, connects, and runs the event loop until the duration has passed, the
// user interrupts (SIGINT, SIGTERM) or the reception ends on its own. A caster that cannot be
// reached, refuses the request or has no such mountpoint ends the run with one line on stderr
// and ExitCode::Error, and so does a run during which no stream byte arrived ("no data from the
// caster in S s"); a connection lost on the way is reconnected as in the window. A password
// written in CASTER is warned of once, as the run starts.
#pragma once

#include "stream/CaptureFiles.h"
#include "cli/CliCasterLink.h"
#include "cli/CliLog.h"
#include "cli/CommandContext.h"
#include "cli/ExitCode.h"
#include "cli/OptionValues.h"
#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CasterRun {
public:
    // `command` names the command in its lines ("record"); the stream's capture files, for a
    // command that relays them, go to `captureFolder`.
    CasterRun(std::string command, const CommandContext& context, const std::filesystem::path& captureFolder = ".");
    ~CasterRun();

    // Reads CASTER (the one positional argument) and the options; the reason when they cannot
    // be used. Then link() exists.
    std::optional<std::string> read(const OptionValues& options, const std::vector<std::string>& positional);

    CliCasterLink& link() { return *link_; }
    CliLog& log() { return log_; }
    CaptureFiles& captures() { return captures_; }
    const Clock& clock() const { return clock_; }
    const CasterTarget& target() const { return target_; }
    std::chrono::steady_clock::duration elapsed() const { return std::chrono::steady_clock::now() - started_; }
    // elapsed() as "h:mm:ss", hours as many as there are.
    std::string elapsedText() const;

    // Connects and runs until the end; `showProgress` runs meanwhile, once a second when the
    // progress line redraws on a terminal, every ten seconds in a log. Done when the duration
    // passed or the user interrupted and stream bytes arrived; Error (its line written) when none
    // did, the reception ended on its own or `stop` was called with a reason.
    ExitCode run(const std::function<void()>& showProgress);
    // Ends the run from within: with a reason it is an error, written as the command's line.
    void stop(std::optional<std::string> reason = std::nullopt);

    // Writes "satprobe <command>: <reason>" and returns Error.
    ExitCode refuse(const std::string& reason);

private:
    std::string command_;
    const CommandContext& context_;
    CliLog log_;
    SystemClock clock_;
    CaptureFiles captures_;
    CasterTarget target_;
    std::optional<std::chrono::milliseconds> duration_;
    std::unique_ptr<CliCasterLink> link_;
    std::chrono::steady_clock::time_point started_;
    std::optional<std::string> failure_;
    bool passwordInArgument_ = false;
    std::uint64_t receivedBytes_ = 0;
    class QEventLoop* loop_ = nullptr;
};

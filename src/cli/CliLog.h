// The operator log of a run without a window: each line the bench's parts log goes to stderr as a
// plain line (after the progress line is ended), unless echo is off. Hex dumps of received chunks
// are logged by some parts; a command that does not want them on stderr turns echo off around
// them.
#pragma once

#include "cli/ProgressLine.h"
#include "platform/OperatorLogView.h"

#include <ostream>
#include <string>
#include <string_view>

class CliLog final : public OperatorLogView {
public:
    // Lines are written as "<prefix>: <line>", e.g. "satprobe record: Connected".
    CliLog(std::ostream& out, ProgressLine& progress, std::string prefix);

    void appendLog(std::string_view text) override;
    void clearLog() override {}
    void deleteLastLogLine() override {}

    void setEcho(bool echo) { echo_ = echo; }

private:
    std::ostream& out_;
    ProgressLine& progress_;
    std::string prefix_;
    bool echo_ = true;
};

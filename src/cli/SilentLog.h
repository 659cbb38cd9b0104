// A log nobody reads, for the bench's settings store when satprobe only looks up a saved value:
// what the store would tell the window's operator (a key replaced, a value refused) is no
// concern of the command that asked.
#pragma once

#include "platform/OperatorLogView.h"

class SilentLog final : public OperatorLogView {
public:
    void appendLog(std::string_view) override {}
    void clearLog() override {}
    void deleteLastLogLine() override {}
};

// The operator log of a harness: its lines are dropped, since a hex dump per chunk would cost
// more than the parser under test and nothing is checked on them.
#pragma once

#include "platform/OperatorLogView.h"

#include <string_view>

class DroppedLog final : public OperatorLogView {
public:
    void appendLog(std::string_view) override {}
    void clearLog() override {}
    void deleteLastLogLine() override {}
};

// The operator log as a part below the windows writes it, without a window: the lines as the
// window's log would hold them (a text with line breaks becomes several lines), for tests of
// parts that need no controls.
#pragma once

#include "platform/OperatorLog.h"
#include "platform/OperatorLogView.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

class FakeOperatorLog : public OperatorLogView {
public:
    void appendLog(std::string_view text) override { log_.append(text); }
    void clearLog() override { log_.clear(); }
    void deleteLastLogLine() override { log_.deleteLastLine(); }

    const std::vector<std::string>& logLines() const { return log_.lines(); }
    bool logHas(std::string_view line) const {
        return std::find(log_.lines().begin(), log_.lines().end(), line) != log_.lines().end();
    }

private:
    OperatorLog log_;
};

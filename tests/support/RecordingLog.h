// The operator log of a part under test: the lines as the window's log would hold them.
#pragma once

#include "platform/OperatorLog.h"
#include "platform/OperatorLogView.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class RecordingLog final : public OperatorLogView {
public:
    void appendLog(std::string_view text) override { log_.append(text); }
    void clearLog() override { log_.clear(); }
    void deleteLastLogLine() override { log_.deleteLastLine(); }

    const std::vector<std::string>& lines() const { return log_.lines(); }
    bool has(std::string_view line) const {
        return std::find(log_.lines().begin(), log_.lines().end(), line) != log_.lines().end();
    }
    // Sees every line as it is added, also those the log's line limit clears away.
    void setLineSink(std::function<void(std::string_view)> sink) { log_.setLineSink(std::move(sink)); }

private:
    OperatorLog log_;
};

// The operator log as the parts below the windows see it: they add lines, clear it at a new
// reception and take back a line they replace. The main window's log control implements it;
// tests record the lines.
#pragma once

#include <string_view>

class OperatorLogView {
public:
    virtual ~OperatorLogView() = default;

    // See OperatorLog for how a text becomes lines.
    virtual void appendLog(std::string_view text) = 0;
    virtual void clearLog() = 0;
    virtual void deleteLastLogLine() = 0;
};

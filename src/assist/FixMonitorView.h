// The fix monitor's part of the main window: the time to first fix, and the send-order boxes that
// rest while a resend runs. The main window implements it over its controls.
#pragma once

#include <string_view>

class FixMonitorView {
public:
    virtual ~FixMonitorView() = default;

    virtual void showTimeToFirstFix(std::string_view time) = 0;
    virtual void setSendOrderEnabled(bool enabled) = 0;
};

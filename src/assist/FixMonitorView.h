// The fix monitor's part of the main window: its two polling timers (the fix poll and the poll of
// the receiver's requests), the time to first fix, and the send-order boxes that rest while a
// resend runs. The main window implements it over its controls.
#pragma once

#include <string_view>

class FixMonitorView {
public:
    virtual ~FixMonitorView() = default;

    virtual void startFixPoll() = 0;
    virtual void stopFixPoll() = 0;
    virtual void startRequestPoll() = 0;
    virtual void stopRequestPoll() = 0;

    virtual void showTimeToFirstFix(std::string_view time) = 0;
    virtual void setSendOrderEnabled(bool enabled) = 0;
};

// The fix monitor's part of a run without a window: its two polling timers as QTimers at the
// window's intervals (the fix poll every millisecond, the request poll every 20 s), whose ticks
// the command wires to the fix monitor as the window does. The time to first fix is not shown
// here: the series reports it.
#pragma once

#include "assist/FixMonitorView.h"

#include <QTimer>

#include <string>

class CliFixMonitorView final : public FixMonitorView {
public:
    // The window's "Check88Timer" and "Check6FTimer".
    static constexpr int kFixPollMs = 1;
    static constexpr int kRequestPollMs = 20000;

    CliFixMonitorView() {
        fixPoll_.setInterval(kFixPollMs);
        requestPoll_.setInterval(kRequestPollMs);
    }

    QTimer& fixPoll() { return fixPoll_; }
    QTimer& requestPoll() { return requestPoll_; }

    void startFixPoll() override { fixPoll_.start(); }
    void stopFixPoll() override { fixPoll_.stop(); }
    void startRequestPoll() override { requestPoll_.start(); }
    void stopRequestPoll() override { requestPoll_.stop(); }
    void showTimeToFirstFix(std::string_view) override {}
    void setSendOrderEnabled(bool) override {}

private:
    QTimer fixPoll_;
    QTimer requestPoll_;
};

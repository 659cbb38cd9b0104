// A Scheduler whose timers are the recorded controls' timers of the same name: a part starting
// or stopping its timer shows in RecordingControls::isTimerActive, and a test that starts or
// stops that name on the controls changes what the part's timer says. The timers never tick by
// themselves: a test runs the part's tick itself, as it would emit a window timer's timeout.
#pragma once

#include "platform/Scheduler.h"
#include "support/RecordingControls.h"

#include <memory>
#include <string>

class TimersOnControls final : public Scheduler {
public:
    explicit TimersOnControls(RecordingControls& controls) : controls_(controls) {}

    std::unique_ptr<ScheduledTimer> timer(std::string_view name, std::chrono::milliseconds interval, Repeat,
                                          Task) override {
        return std::make_unique<NamedTimer>(controls_, std::string(name), interval);
    }

private:
    class NamedTimer final : public ScheduledTimer {
    public:
        NamedTimer(RecordingControls& controls, std::string name, std::chrono::milliseconds interval)
            : controls_(controls), name_(std::move(name)), interval_(interval) {}
        void start() override { controls_.startTimer(name_); }
        void stop() override { controls_.stopTimer(name_); }
        bool isActive() const override { return controls_.isTimerActive(name_); }
        std::chrono::milliseconds interval() const override { return interval_; }

    private:
        RecordingControls& controls_;
        std::string name_;
        std::chrono::milliseconds interval_;
    };

    RecordingControls& controls_;
};

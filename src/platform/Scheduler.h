// Timers for the parts of the bench: a part asks the scheduler for each timer it needs, with its
// own period and task, and starts and stops it itself. The window hands out Qt timers under the
// control names that tools and scripts find; tests hand out timers that fire when a manual clock
// is moved on, so nothing in a test sleeps.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

// One timer of a part: stopped until started; a repeating one runs its task every interval until
// stopped, a one-shot one runs it once, an interval after its start.
class ScheduledTimer {
public:
    virtual ~ScheduledTimer() = default;
    // Starts the wait of one interval; starting a running timer starts its wait again.
    virtual void start() = 0;
    // Cancels the wait; the task does not run until the next start.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual std::chrono::milliseconds interval() const = 0;
};

class Scheduler {
public:
    using Task = std::function<void()>;
    enum class Repeat { Repeating, Once };

    virtual ~Scheduler() = default;
    // A stopped timer running `task`. `name` is the control name the timer goes by in the window
    // (empty for a timer that has none); the timer lives as long as the handle.
    virtual std::unique_ptr<ScheduledTimer> timer(std::string_view name, std::chrono::milliseconds interval,
                                                  Repeat repeat, Task task) = 0;
};

// The scheduler of the running bench: each timer is a QTimer, a child of the owner given (the
// main window, so that tools find a timer by its control name where they always have), with the
// part's interval. Its timeout runs the part's task through the guard, which shows a failure to
// the operator instead of letting it escape the event loop; emitting the timeout by hand runs the
// task as a tick would. A prefix set before the names keeps them apart from the timers of the same
// part elsewhere: a further receiver's fix poll must not answer to the main window's name.
#pragma once

#include "platform/Scheduler.h"

#include <QObject>

#include <functional>
#include <string>

class QtScheduler final : public Scheduler {
public:
    using Guard = std::function<void(const Task&)>;

    // Without a guard a task runs as it is. Each timer's object name is `namePrefix` followed by
    // its control name.
    explicit QtScheduler(QObject* owner, Guard guard = {}, std::string namePrefix = {});

    std::unique_ptr<ScheduledTimer> timer(std::string_view name, std::chrono::milliseconds interval, Repeat repeat,
                                          Task task) override;

private:
    QObject* owner_;
    Guard guard_;
    std::string namePrefix_;
};

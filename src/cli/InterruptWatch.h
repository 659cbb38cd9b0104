// SIGINT and SIGTERM as requests to end a run cleanly, while a watch lives: the handler only
// counts them, and the run looks at the count from its event loop, so files are closed and
// results written before the program ends. The handlers in place before come back with the end
// of the watch.
#pragma once

#include <signal.h>

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The interrupts received since the watch began.
    static int count();

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

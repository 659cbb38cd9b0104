// What every satprobe command runs with: where its results and its one line of an error go, the
// progress line on stderr, and the instant the run began.
#pragma once

#include "cli/ProgressLine.h"

#include <chrono>
#include <ostream>

struct CommandContext {
    std::ostream& out;                            // results
    std::ostream& errors;                         // the one line of an error, and the log
    ProgressLine& progress;                       // on stderr
    std::chrono::system_clock::time_point start;  // a whole second
};

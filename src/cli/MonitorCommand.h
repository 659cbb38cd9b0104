// `satprobe monitor --file FILE`: plays a recorded stream through the stream monitor at the
// recording's own pace on a stream clock (RTCM 3 by its observation epochs, RTCM 2 at a byte
// rate), as fast as the machine reads it, and prints what the monitor shows: the tables every
// --every seconds of stream time and at the end, or with --json one object per decoded message.
#pragma once

#include "cli/ExitCode.h"
#include "cli/OptionValues.h"
#include "cli/ProgressLine.h"

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

struct MonitorRun {
    std::ostream& out;                            // results
    std::ostream& errors;                         // the one line of an error
    ProgressLine& progress;                       // on stderr
    std::chrono::system_clock::time_point start;  // the stream clock's first instant
};

ExitCode runMonitor(const OptionValues& options, const std::vector<std::string>& positional, const MonitorRun& run);

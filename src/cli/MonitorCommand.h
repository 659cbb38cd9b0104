// `satprobe monitor --file FILE`: plays a recorded stream through the stream monitor at the
// recording's own pace on a stream clock (RTCM 3 by its observation epochs, RTCM 2 at a byte
// rate), as fast as the machine reads it, and prints what the monitor shows: the tables every
// --every seconds of stream time and at the end, or with --json one object per decoded message.
#pragma once

#include "cli/CommandContext.h"
#include "cli/ExitCode.h"
#include "cli/OptionValues.h"

#include <string>
#include <vector>

// A recording's stream clock starts at `run.start`.
ExitCode runMonitor(const OptionValues& options, const std::vector<std::string>& positional, const CommandContext& run);

// `satprobe monitor`: plays a recorded stream (--file) through the stream monitor at the
// recording's own pace on a stream clock (RTCM 3 by its observation epochs, RTCM 2 at a byte
// rate), as fast as the machine reads it, or receives a caster's stream, and prints what the
// monitor shows: the tables every --every seconds and at the end, or with --json one object per
// decoded message, flushed as it is decoded, to stdout or --out FILE. A reader of the output that
// goes away (`| head`) ends the run quietly. With conditions (--expect, --max-gap, --max-latency,
// --min-rate) the run is a check: each unmet condition is one line on stderr and the exit status
// 1, and --junit FILE reports them all.
#pragma once

#include "cli/CommandContext.h"
#include "cli/ExitCode.h"
#include "cli/OptionValues.h"

#include <string>
#include <vector>

// A recording's stream clock starts at `run.start`.
ExitCode runMonitor(const OptionValues& options, const std::vector<std::string>& positional, const CommandContext& run);

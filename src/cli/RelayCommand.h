// `satprobe relay CASTER --port DEVICE [--baud N] [--parity none|odd] [--binr]`: the correction
// relay of the window without it. The stream is received as the window receives it in the RTK
// mode and captured to a file of a private temporary folder, and once a second the relay sends
// what is new in it to the receiver's port, with --binr each block wrapped in a checked BINR
// frame. A connection the caster drops is made again and its stream goes on behind the last
// one's. The capture starts afresh whenever all of it has been sent and it has reached a few MiB,
// so the folder of a run that lasts for days stays small. When the run ends (--duration, an interrupt) what was
// captured is sent before the port closes; a port that does not open or goes away ends the run with status 2.
#pragma once

#include "cli/CommandContext.h"
#include "cli/ExitCode.h"
#include "cli/OptionValues.h"

#include <string>
#include <vector>

ExitCode runRelay(const OptionValues& options, const std::vector<std::string>& positional,
                  const CommandContext& context);

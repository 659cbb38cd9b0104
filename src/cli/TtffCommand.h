// `satprobe ttff`: the TTFF series of the window without a window. With --mode full it first
// takes the assistance set from the caster in Assisted mode, as the Assisted page does (the
// reception ends once the set has repeated and the end-of-set timer has run out); then it opens
// the receiver's port and runs the series on the window's parts (fix monitor, assisted transfer,
// series), wired as the window wires them. Progress goes to stderr, a line per cycle and the
// statistics and verdict to stdout; --csv and --junit write the reports, and the series is
// stored in the history with its label. Exit status: criterion met, not met, or error.
#pragma once

#include "cli/CommandContext.h"
#include "cli/ExitCode.h"
#include "cli/OptionValues.h"

#include <string>
#include <vector>

ExitCode runTtff(const OptionValues& options, const std::vector<std::string>& positional, const CommandContext& run);

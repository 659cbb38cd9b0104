// `satprobe history`: lists the stored TTFF series, the latest first (start, end, label, port,
// cycles, fixes, timeouts, median, 95th percentile, verdict), as an aligned table or with --csv
// as CSV under a header row; --label keeps the series of one label, --db reads a lab's server.
// Series still waiting in the local spool for that server are sent before the list is read, and
// those that still wait are counted on stderr. Labels and ports, which other benches may have
// written, are shown printable.
#pragma once

#include "cli/CommandContext.h"
#include "cli/ExitCode.h"
#include "cli/OptionValues.h"

#include <string>
#include <vector>

ExitCode runHistory(const OptionValues& options, const std::vector<std::string>& positional, const CommandContext& run);

// `satprobe history`: lists the stored TTFF series, the latest first (start, end, label, port,
// cycles, fixes, timeouts, median, 95th percentile, verdict), as an aligned table or with --csv
// as CSV under a header row; --label keeps the series of one label, --db reads a lab's server.
#pragma once

#include "cli/ExitCode.h"
#include "cli/OptionValues.h"

#include <ostream>
#include <string>
#include <vector>

struct HistoryRun {
    std::ostream& out;     // the list
    std::ostream& errors;  // the one line of an error
};

ExitCode runHistory(const OptionValues& options, const std::vector<std::string>& positional, const HistoryRun& run);

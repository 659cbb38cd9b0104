// satprobe monitor's conditions read from its options: --expect TYPES, --max-gap S,
// --max-latency S and --min-rate TYPE:HZ,...
#pragma once

#include "cli/OptionValues.h"
#include "monitor/MonitorConditions.h"

#include <string>
#include <variant>

// The conditions the options ask for, or the line saying what is wrong with them.
std::variant<MonitorConditions, std::string> readMonitorConditions(const OptionValues& options);

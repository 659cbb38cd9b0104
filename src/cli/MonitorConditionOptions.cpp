/*
 * Builds a MonitorConditions from four options, each looked at only when given, so an absent one
 * leaves its condition unset. The first option whose text does not parse ends the reading with its
 * message.
 */
#include "cli/MonitorConditionOptions.h"

std::variant<MonitorConditions, std::string> readMonitorConditions(const OptionValues& options) {
    MonitorConditions conditions;
    if (const auto text = options.value("expect")) {
        auto types = readExpectedTypes(*text);
        if (!types) return std::string("--expect must list message types such as 1005,1077,2/18");
        conditions.expected = std::move(*types);
    }
    if (const auto text = options.value("max-gap")) {
        // Empty after this call can only mean bad text, since the option is known to be given
        // here.
        conditions.maxGap = readConditionSeconds(*text);
        if (!conditions.maxGap) return std::string("--max-gap must be a number of seconds from 0.1");
    }
    if (const auto text = options.value("max-latency")) {
        conditions.maxLatency = readConditionSeconds(*text);
        if (!conditions.maxLatency) return std::string("--max-latency must be a number of seconds from 0.1");
    }
    if (const auto text = options.value("min-rate")) {
        auto rates = readMinRates(*text);
        if (!rates) return std::string("--min-rate must list TYPE:HZ such as 1077:1,1005:0.1 (HZ above 0)");
        conditions.minRates = std::move(*rates);
    }
    return conditions;
}

// What `satprobe monitor` checks a stream against when it runs as a check in a lab's pipeline:
// message types that must arrive (--expect), the longest silence allowed (--max-gap), the
// highest observation latency allowed (--max-latency) and the least rate of message types
// (--min-rate). Types are written as the message table shows them: "1077", or "2/18" for RTCM 2.
#pragma once

#include "cli/OptionValues.h"

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct MonitorConditions {
    struct MinRate {
        std::string type;
        double hz = 0;
    };

    std::vector<std::string> expected;
    std::optional<std::chrono::milliseconds> maxGap;
    std::optional<std::chrono::milliseconds> maxLatency;
    std::vector<MinRate> minRates;

    bool any() const { return !expected.empty() || maxGap || maxLatency || !minRates.empty(); }
};

// The conditions the options ask for, or the line saying what is wrong with them.
std::variant<MonitorConditions, std::string> readMonitorConditions(const OptionValues& options);

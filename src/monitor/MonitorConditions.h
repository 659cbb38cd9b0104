// What a stream is checked against when the monitor runs as a check: message types that must
// arrive, the longest silence allowed, the highest observation latency allowed and the least
// rate of message types. Types are written as the message table shows them: "1077", or "2/18"
// for RTCM 2. satprobe takes them as options, the monitor window as the operator types them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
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

// "1005,1077,2/18": message types as the table writes them; nothing for anything else.
std::optional<std::vector<std::string>> readExpectedTypes(std::string_view text);
// Seconds from 0.1 to 10^7 ("5", "0.5"), to the millisecond; nothing for anything else.
std::optional<std::chrono::milliseconds> readConditionSeconds(std::string_view text);
// "1077:1,1005:0.1": types with their least rate in Hz (above 0, at most 10^6); nothing for
// anything else.
std::optional<std::vector<MonitorConditions::MinRate>> readMinRates(std::string_view text);

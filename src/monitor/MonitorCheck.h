// Follows the stream monitor's messages and judges its conditions at a moment (the end of a
// satprobe run, each refresh of the monitor window): which types arrived and how often, the
// longest silence between messages (and from the last one to that moment), and the highest
// latency of an observation epoch. Durations are taken on the clock's steady time, which for a
// recording read by satprobe is the stream's own time.
#pragma once

#include "monitor/MonitorConditions.h"
#include "monitor/StreamMonitor.h"
#include "platform/Clock.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct ConditionResult {
    std::string name;  // "expect 1077", "max-gap 5 s", ...
    bool met = false;
    std::string detail;  // what the run measured: "none arrived", "longest silence 7.2 s"
};

class MonitorCheck final : public StreamMonitor::Observer {
public:
    // `clock` must outlive this.
    MonitorCheck(MonitorConditions conditions, const Clock& clock);

    void rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel& model) override;
    void rtcm2Message(const Rtcm2WordReader::Message& message, const StreamModel& model) override;

    // Each condition judged at the end of the run (now): the expected types in their order, the
    // gap, the latency, then the rates in their order.
    std::vector<ConditionResult> judge() const;

private:
    void arrived(const std::string& type, const StreamModel& model);

    MonitorConditions conditions_;
    const Clock& clock_;
    std::map<std::string, std::uint64_t> counts_;
    std::optional<Clock::Steady> first_;
    std::optional<Clock::Steady> last_;
    Clock::Steady::duration longestGap_{0};
    std::optional<std::chrono::milliseconds> highestLatency_;
};

// Met when every result is.
bool allMet(const std::vector<ConditionResult>& results);

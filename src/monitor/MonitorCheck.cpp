/*
 * Gathers figures as messages arrive and compares them with the conditions on request. Both
 * callbacks reduce a message to its type text and hand it to arrived, which updates the counts,
 * arrival times, longest gap and highest latency. judge only reads these, so it can be called
 * again and again while messages keep coming. Counts are found by exact text, so the type must be
 * spelled here as MonitorConditions accepts it.
 */
#include "monitor/MonitorCheck.h"

#include "monitor/MonitorText.h"
#include "rtcm/BitReader.h"

#include <algorithm>

namespace {

using namespace std::chrono;

std::string secondsText(Clock::Steady::duration time) { return fixed(duration<double>(time).count(), 1) + " s"; }

// An option's number as it reads best: "5", "0.5", "2.25".
std::string numberText(double value) {
    std::string text = fixed(value, 3);
    while (text.back() == '0') text.pop_back();
    // Three decimals were written, so the zeros stop at the point at the latest: "10.000" becomes
    // "10." and then "10", keeping its own zero.
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

MonitorCheck::MonitorCheck(MonitorConditions conditions, const Clock& clock)
    : conditions_(std::move(conditions)), clock_(clock) {}

void MonitorCheck::rtcm3Message(const std::uint8_t* message, std::size_t length, const StreamModel& model) {
    // The type is the first 12 bits, so `message` must start at the message itself and not at its
    // frame header.
    BitReader bits(message, length);
    arrived(std::to_string(bits.unsignedBits(12)), model);
}

void MonitorCheck::rtcm2Message(const Rtcm2WordReader::Message& message, const StreamModel& model) {
    arrived("2/" + std::to_string(message.header().type), model);
}

void MonitorCheck::arrived(const std::string& type, const StreamModel& model) {
    const Clock::Steady now = clock_.steadyNow();
    ++counts_[type];
    // Must run before last_ moves on. The first message has no predecessor, so the wait before it
    // counts as no gap.
    if (last_) longestGap_ = std::max(longestGap_, now - *last_);
    if (!first_) first_ = now;
    last_ = now;
    if (const auto latency = model.health(clock_.utcNow()).latency)
        highestLatency_ = std::max(highestLatency_.value_or(*latency), *latency);
}

std::vector<ConditionResult> MonitorCheck::judge() const {
    const Clock::Steady end = clock_.steadyNow();
    auto count = [this](const std::string& type) {
        const auto found = counts_.find(type);
        // A type that never arrived has no entry and counts as zero.
        return found == counts_.end() ? std::uint64_t{0} : found->second;
    };
    std::vector<ConditionResult> results;
    for (const std::string& type : conditions_.expected) {
        const std::uint64_t arrivals = count(type);
        results.push_back(
            {"expect " + type, arrivals > 0, arrivals > 0 ? std::to_string(arrivals) + " arrived" : "none arrived"});
    }
    if (conditions_.maxGap) {
        ConditionResult result{
            "max-gap " + numberText(duration<double>(*conditions_.maxGap).count()) + " s", false, {}};
        // Without a message there is no silence to measure, and the condition stays unmet.
        if (!last_) {
            result.detail = "no message arrived";
        } else {
            // Silence that lasts until the end counts as much as silence between messages.
            const auto longest = std::max(longestGap_, end - *last_);
            result.met = longest <= *conditions_.maxGap;
            result.detail = "longest silence " + secondsText(longest);
        }
        results.push_back(std::move(result));
    }
    if (conditions_.maxLatency) {
        ConditionResult result{
            "max-latency " + numberText(duration<double>(*conditions_.maxLatency).count()) + " s", false, {}};
        if (!highestLatency_) {
            result.detail = "no observation epoch to measure it on";
        } else {
            // Compared in full milliseconds while the detail is rounded: 2040 ms fails a limit of
            // 2 s although it reads "2.0 s".
            result.met = *highestLatency_ <= *conditions_.maxLatency;
            result.detail = "highest latency " + secondsText(*highestLatency_);
        }
        results.push_back(std::move(result));
    }
    for (const MonitorConditions::MinRate& minRate : conditions_.minRates) {
        ConditionResult result{"min-rate " + minRate.type + ":" + numberText(minRate.hz) + " Hz", false, {}};
        const std::uint64_t arrivals = count(minRate.type);
        // Over the run from its first message of any type, so a type that starts late or stops
        // early shows a lower rate.
        const double span = first_ ? duration<double>(end - *first_).count() : 0;
        // 30 arrivals over 60 s give 0.5 Hz. The span is zero before any message or at the very
        // moment of the first; the division is then skipped and the condition stays unmet.
        const double hz = span > 0 ? static_cast<double>(arrivals) / span : 0;
        result.met = span > 0 && hz >= minRate.hz;
        result.detail = arrivals == 0 ? "none arrived" : fixed(hz, 2) + " Hz over " + fixed(span, 1) + " s";
        results.push_back(std::move(result));
    }
    return results;
}

// An empty list counts as met.
bool allMet(const std::vector<ConditionResult>& results) {
    return std::all_of(results.begin(), results.end(), [](const ConditionResult& result) { return result.met; });
}

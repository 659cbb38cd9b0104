/*
 * Parses the monitor's check options into a MonitorConditions, stopping at the first bad one with
 * a line for the user. List options are first split at commas, then each item is checked on its
 * own. Number parsing and range checks rest on the helpers from OptionValues.
 */
#include "cli/MonitorConditions.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Keeps the product in milliseconds at 1e10 or less, well inside what llround can return.
constexpr double kMostSeconds = 1e7;

// The comma-separated items of a list option, none of them empty.
std::optional<std::vector<std::string>> items(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (item.empty()) return std::nullopt;
        found.push_back(item);
    }
    // getline yields no last empty item for "1005,", so a trailing comma is looked for separately.
    // Testing found first keeps back() from being called on an empty string.
    if (found.empty() || text.back() == ',') return std::nullopt;
    return found;
}

// "1077" (RTCM 3, 1 to 4095) or "2/18" (RTCM 2, 1 to 63), written as the message table writes it.
bool messageType(const std::string& text) {
    const bool rtcm2 = text.starts_with("2/");
    const std::string number = rtcm2 ? text.substr(2) : text;
    const auto type = wholeNumber(number, 1, rtcm2 ? 63 : 4095);
    // Writing the number back rejects other spellings of it: "01005" parses as 1005 but does not
    // equal "1005", and would not match the table's text.
    return type && std::to_string(*type) == number;
}

// Dereferences `text` unchecked, so it must hold a value. Rounds to whole milliseconds: "0.1"
// gives 100, "2.0006" gives 2001.
std::optional<std::chrono::milliseconds> seconds(const std::optional<std::string>& text) {
    const auto value = decimalNumber(*text);
    if (!value || *value < 0.1 || *value > kMostSeconds) return std::nullopt;
    return std::chrono::milliseconds{std::llround(*value * 1000.0)};
}

}  // namespace

std::variant<MonitorConditions, std::string> readMonitorConditions(const OptionValues& options) {
    MonitorConditions conditions;
    if (const auto text = options.value("expect")) {
        const auto types = items(*text);
        if (!types || !std::all_of(types->begin(), types->end(), messageType))
            return std::string("--expect must list message types such as 1005,1077,2/18");
        conditions.expected = *types;
    }
    if (const auto text = options.value("max-gap")) {
        conditions.maxGap = seconds(text);
        if (!conditions.maxGap) return std::string("--max-gap must be a number of seconds from 0.1");
    }
    if (const auto text = options.value("max-latency")) {
        conditions.maxLatency = seconds(text);
        if (!conditions.maxLatency) return std::string("--max-latency must be a number of seconds from 0.1");
    }
    if (const auto text = options.value("min-rate")) {
        const char* const problem = "--min-rate must list TYPE:HZ such as 1077:1,1005:0.1 (HZ above 0)";
        const auto rates = items(*text);
        if (!rates) return std::string(problem);
        for (const std::string& rate : *rates) {
            const auto colon = rate.find(':');
            if (colon == std::string::npos) return std::string(problem);
            const std::string type = rate.substr(0, colon);
            // Everything after the first colon must be one number, so "1077:1" gives 1 Hz while
            // "1077:1:2" is refused.
            const auto hz = decimalNumber(std::string_view(rate).substr(colon + 1));
            if (!messageType(type) || !hz || *hz <= 0 || *hz > 1e6) return std::string(problem);
            conditions.minRates.push_back({type, *hz});
        }
    }
    return conditions;
}

/*
 * Reads the typed forms of the conditions, all or nothing: one bad item voids the whole text, so a
 * slip cannot quietly drop a condition. items splits the lists, number and messageType check the
 * parts, and the public functions combine them. Blanks are not skipped, so "1005, 1077" is
 * refused.
 */
#include "monitor/MonitorConditions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double kMostSeconds = 1e7;
constexpr double kMostHz = 1e6;

// The comma-separated items of a list, none of them empty.
std::optional<std::vector<std::string_view>> items(std::string_view text) {
    // The items are views into the caller's text and hold only as long as it does.
    std::vector<std::string_view> found;
    if (text.empty()) return std::nullopt;
    for (std::size_t at = 0;;) {
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        // Catches a leading, doubled or trailing comma: after "1005," the search resumes at the
        // end of the text and finds an empty item.
        if (item.empty()) return std::nullopt;
        found.push_back(item);
        if (comma == std::string_view::npos) return found;
        at = comma + 1;
    }
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is checked to refuse "5s".
    // It also accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "1077" (RTCM 3, 1 to 4095) or "2/18" (RTCM 2, 1 to 63), written as the message table writes it.
bool messageType(std::string_view text) {
    const bool rtcm2 = text.starts_with("2/");
    const std::string_view digits = rtcm2 ? text.substr(2) : text;
    int type = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), type);
    // Writing the number back refuses "01077", which would never match the text MonitorCheck
    // counts under.
    return !digits.empty() && result.ec == std::errc{} && result.ptr == digits.data() + digits.size() && type >= 1 &&
           type <= (rtcm2 ? 63 : 4095) && std::to_string(type) == digits;
}

}  // namespace

std::optional<std::vector<std::string>> readExpectedTypes(std::string_view text) {
    const auto types = items(text);
    if (!types || !std::all_of(types->begin(), types->end(), messageType)) return std::nullopt;
    return std::vector<std::string>(types->begin(), types->end());
}

std::optional<std::chrono::milliseconds> readConditionSeconds(std::string_view text) {
    const auto value = number(text);
    if (!value || *value < 0.1 || *value > kMostSeconds) return std::nullopt;
    // The upper bound keeps this at 10^10 at most, well within range.
    return std::chrono::milliseconds{std::llround(*value * 1000.0)};
}

std::optional<std::vector<MonitorConditions::MinRate>> readMinRates(std::string_view text) {
    const auto rates = items(text);
    if (!rates) return std::nullopt;
    std::vector<MonitorConditions::MinRate> found;
    for (const std::string_view rate : *rates) {
        const std::size_t colon = rate.find(':');
        if (colon == std::string_view::npos || !messageType(rate.substr(0, colon))) return std::nullopt;
        const auto hz = number(rate.substr(colon + 1));
        if (!hz || *hz <= 0 || *hz > kMostHz) return std::nullopt;
        // Repeated types are kept, so "1077:1,1077:2" gives two conditions, judged separately.
        found.push_back({std::string(rate.substr(0, colon)), *hz});
    }
    return found;
}

#include "cli/OptionValues.h"

#include <charconv>
#include <cmath>

std::optional<std::string> OptionValues::value(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> OptionValues::nonEmpty(const std::string& name) const {
    auto given = value(name);
    if (given && given->empty()) return std::nullopt;
    return given;
}

std::optional<double> decimalNumber(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumber(std::string_view text, int least, int most) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || value < least ||
        value > most)
        return std::nullopt;
    return value;
}

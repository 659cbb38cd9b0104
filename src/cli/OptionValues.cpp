/*
 * Looks up option values by name and turns option text into numbers. Absence and bad input both
 * come back as an empty result, so the caller words the message.
 */
#include "cli/OptionValues.h"

#include <charconv>
#include <cmath>

std::optional<std::string> OptionValues::value(const std::string& name) const {
    const auto found = values_.find(name);
    // setAll can store an empty list, and back() on one would be undefined, so that counts as
    // absent too.
    if (found == values_.end() || found->second.empty()) return std::nullopt;
    return found->second.back();
}

std::vector<std::string> OptionValues::values(const std::string& name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? std::vector<std::string>{} : found->second;
}

// Only the last value counts: an empty last one gives nothing, even if an earlier one had text.
std::optional<std::string> OptionValues::nonEmpty(const std::string& name) const {
    auto given = value(name);
    if (given && given->empty()) return std::nullopt;
    return given;
}

// Defined here because OptionSection is still incomplete inside the class it holds a member of.
void OptionValues::addSection(OptionSection section) { sections_.push_back(std::move(section)); }

std::vector<OptionSection> OptionValues::sections(const std::string& kind) const {
    std::vector<OptionSection> found;
    for (const OptionSection& section : sections_)
        if (section.kind == kind) found.push_back(section);
    return found;
}

std::optional<double> decimalNumber(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end pointer is compared to
    // refuse "12x". It also accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeNumber(std::string_view text, int least, int most) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both bounds are included: with 1 to 4095, "4095" passes and "4096" gives nothing. Digits too
    // many for an int fail through `ec`.
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || value < least ||
        value > most)
        return std::nullopt;
    return value;
}

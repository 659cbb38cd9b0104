/*
 * Cuts the first line out of the server's text, turns its points into a single decimal comma and
 * parses what remains, independent of the locale. The comparison reads up to 79 characters of that
 * line but the archive name only four, so a long version can be shortened in the name. The
 * functions keep no state between calls.
 */
#include "update/VersionText.h"

#include <charconv>

namespace {

constexpr std::size_t kVersionLineLimit = 79;
constexpr std::size_t kArchiveVersionLimit = 4;
constexpr double kNewerBy = 0.001;
// Tolerance for the binary rounding of decimal fractions, so that 3.801 counts as 0.001 above 3.8.
constexpr double kRounding = 1e-9;

// The first `limit` characters at most, up to and including the first line end.
std::string_view firstLine(std::string_view content, std::size_t limit) {
    std::string_view text = content.substr(0, limit);
    const std::size_t end = text.find('\n');
    // The line end stays in because versionNumber drops the last character, which would otherwise
    // be a digit.
    return end == std::string_view::npos ? text : text.substr(0, end + 1);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [sign] digits [, digits], at least one digit in all.
std::optional<double> readDecimal(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string plain;
    bool separatorSeen = false;
    bool digitSeen = false;
    for (const char c : text) {
        if (isDigit(c)) {
            digitSeen = true;
            plain += c;
        } else if (c == ',' && !separatorSeen) {
            separatorSeen = true;
            plain += '.';
        } else {
            // A letter, an inner blank or a second comma refuses the whole text, not just the rest
            // of it.
            return std::nullopt;
        }
    }
    // Past this test the text holds a digit, so front() below has a character to read.
    if (!digitSeen) return std::nullopt;
    if (plain.front() == '.') plain.insert(plain.begin(), '0');
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::string_view versionLine(std::string_view content) { return firstLine(content, kVersionLineLimit); }

std::optional<double> versionNumber(std::string_view line) {
    std::string text(line);
    const std::size_t point = text.find('.');
    // Inserted before the points are erased, while their position is known: "3.8.1\n" becomes
    // "3,.8.1\n", then "3,81". Without a point, "39\n" becomes ",39" and reads as 0.39.
    text.insert(point == std::string::npos ? 0 : point, 1, ',');
    std::erase(text, '.');
    text.pop_back();  // never empty: it holds the comma at least
    return readDecimal(text);
}

OfferedVersion compareOfferedVersion(std::string_view content) {
    const std::optional<double> offered = versionNumber(versionLine(content));
    if (!offered) return OfferedVersion::NotRecognised;
    // For example, "3.8.1\n" gives 3.81, which is 0.01 above 3.8 and so newer; "3.8\n" gives a
    // difference of 0 and is not.
    return *offered - kRunningVersion >= kNewerBy - kRounding ? OfferedVersion::Newer : OfferedVersion::NotNewer;
}

std::string archiveFileName(std::string_view content) {
    std::string name = "OrvixSatProbe";
    // The filter keeps path separators in the server's text out of the file name. The limit
    // applies before it, so "3.10.2\n" yields "3.10".
    for (const char c : firstLine(content, kArchiveVersionLimit))
        if (isDigit(c) || c == '.') name += c;
    return name + ".zip";
}

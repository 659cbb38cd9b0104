/*
 * Cuts a sourcetable's text into lines and fields that are views of the caller's buffer, so the
 * buffer must outlive them. Skipping the head uses the same line cutter that walks the table, and
 * that cutter advances the view it is given. An entry line is split once, in the constructor; the
 * accessors trim and convert a field each time it is asked for.
 */
#include "caster/SourcetableText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

std::string_view skipSourcetableHead(std::string_view text) {
    const bool hasHead = text.starts_with("SOURCETABLE") || text.starts_with("HTTP/") || text.starts_with("ICY");
    if (!hasHead) return text;
    // The cutter has already moved `text` past the blank line when this returns. A head that never
    // ends leaves nothing, so its lines are not taken for entries.
    while (const std::optional<std::string_view> line = nextSourcetableLine(text))
        if (trimmedField(*line).empty()) return text;
    return {};
}

std::optional<std::string_view> nextSourcetableLine(std::string_view& rest) {
    if (rest.empty()) return std::nullopt;
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Without a '\n', end + 1 would wrap to 0 and hand out the same text again, so the last line
    // empties `rest` instead.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string_view trimmedField(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool isSourcetableEnd(std::string_view line) { return trimmedField(line) == "ENDSOURCETABLE"; }

EntryFields::EntryFields(std::string_view line) {
    while (count_ < kMaxFields) {
        const std::size_t at = line.find(';');
        fields_[count_++] = line.substr(0, at);
        if (at == std::string_view::npos) return;
        line.remove_prefix(at + 1);
    }
}

std::string_view EntryFields::text(std::size_t index) const {
    return index < count_ ? trimmedField(fields_[index]) : std::string_view();
}

int EntryFields::integer(std::size_t index) const {
    const std::string_view field = text(index);
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the field: "9600" gives 9600, while "9600 bps" or a value too large for
    // int gives 0.
    return error == std::errc() && end == field.data() + field.size() ? value : 0;
}

std::optional<double> EntryFields::coordinate(std::size_t index, double limit) const {
    const std::string_view field = text(index);
    // No coordinate is written with this many characters.
    std::array<char, 32> digits{};
    if (field.empty() || field.size() > digits.size()) return std::nullopt;
    // from_chars knows only the dot, so "48,5" is converted as "48.5". The size check above keeps
    // the copy within `digits`.
    std::replace_copy(field.begin(), field.end(), digits.begin(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + field.size(), value);
    if (error != std::errc() || end != digits.data() + field.size() || value < -limit || value > limit)
        return std::nullopt;
    return value;
}

bool EntryFields::flag(std::size_t index) const {
    const std::string_view field = text(index);
    return field == "1" || field == "Y" || field == "y";
}

/*
 * Keeps a sourcetable as its text plus one small record for each stream, so that a large table can
 * be read, shown, compared and searched without a string for every field. The constructor takes
 * the text and read is called until it returns true, adding records in slices. Records refer to
 * the text by offset and length. cell, compare and contains go through textField and number, which
 * decide whether a column is text or a number.
 */
#include "caster/SourcetableRows.h"

#include "caster/SourcetableText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// NaN marks a number the entry does not give, so a real 0, such as a latitude on the equator,
// stays distinct from a missing one.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// The entry fields behind the text columns, in column order.
constexpr std::array<std::size_t, 7> kTextEntryFields = {1, 2, 3, 4, 6, 8, 15};

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool holds(std::string_view haystack, std::string_view needle) {
    // This test also keeps the subtraction below from wrapping round to a huge position.
    if (needle.size() > haystack.size()) return false;
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t at = 0; at <= last; ++at) {
        std::size_t n = 0;
        while (n < needle.size() && folded(haystack[at + n]) == folded(needle[n])) ++n;
        // An empty needle matches at the first position, so an empty search finds every row.
        if (n == needle.size()) return true;
    }
    return false;
}

std::string_view written(SourcetableRows::NumberText& scratch, double value, int decimals) {
    // A missing value gives an empty cell, not the text "nan".
    if (std::isnan(value)) return {};
    const auto [end, error] =
        std::to_chars(scratch.data(), scratch.data() + scratch.size(), value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string_view(scratch.data(), static_cast<std::size_t>(end - scratch.data()))
                                : std::string_view();
}

}  // namespace

SourcetableRows::SourcetableRows(std::string text, std::optional<std::pair<double, double>> reference)
    : text_(std::move(text)), reference_(reference) {
    // Offsets are kept in 32 bits: far beyond what any caster sends (the link takes 4 MiB).
    if (text_.size() > std::numeric_limits<std::uint32_t>::max())
        text_.resize(std::numeric_limits<std::uint32_t>::max());
    // rest_ is a view into text_ and spans are counted from its start, so text_ must have its
    // final length by now and must not change afterwards.
    rest_ = skipSourcetableHead(text_);
    // One record a line at most, so the records never move while the table is read.
    records_.reserve(static_cast<std::size_t>(std::count(rest_.begin(), rest_.end(), '\n')) + 1);
}

SourcetableRows::Span SourcetableRows::spanOf(std::string_view part) const {
    // An empty part may be a view that does not point into text_, for which the pointer difference
    // below would have no meaning; it becomes a zero span.
    if (part.empty()) return {};
    return {static_cast<std::uint32_t>(part.data() - text_.data()), static_cast<std::uint32_t>(part.size())};
}

bool SourcetableRows::read(std::size_t lines) {
    // The budget counts lines, not records, so lines that yield no stream also use it up and the
    // work of a call stays bounded.
    for (; lines > 0; --lines) {
        const std::optional<std::string_view> line = nextSourcetableLine(rest_);
        if (!line) break;
        if (isSourcetableEnd(*line)) {
            // Dropping what follows the closing line makes this call and later ones return true.
            rest_ = {};
            break;
        }
        const EntryFields fields(*line);
        // The same test as in readStreamEntry, which lets stream() read a kept line again.
        if (fields.text(0) != "STR" || fields.text(1).empty()) continue;
        Record record{};
        record.line = spanOf(*line);
        for (std::size_t n = 0; n < kTextFields; ++n) record.text[n] = spanOf(fields.text(kTextEntryFields[n]));
        record.carrier = fields.integer(5);
        const std::optional<double> latitude = fields.coordinate(9, 90);
        std::optional<double> longitude = fields.coordinate(10, 360);
        if (longitude && *longitude > 180) *longitude -= 360;
        record.latitude = latitude.value_or(kMissing);
        record.longitude = longitude.value_or(kMissing);
        // A distance needs the reference and both coordinates; with one of them missing the cell
        // stays empty.
        record.distance = reference_ && latitude && longitude
                              ? greatCircleKm(reference_->first, reference_->second, *latitude, *longitude)
                              : kMissing;
        record.nmea = fields.flag(11);
        record.bitrate = fields.integer(17);
        records_.push_back(record);
    }
    // True as soon as no text is left, even if the budget ran out on the last line.
    return rest_.empty();
}

// The numbers are places in Record::text and must follow the order of kTextEntryFields: Country is
// 5, where that array names entry field 8. No value means the column is a number.
std::optional<std::size_t> SourcetableRows::textField(SourcetableColumn column) const {
    switch (column) {
        case SourcetableColumn::Mountpoint:
            return 0;
        case SourcetableColumn::Identifier:
            return 1;
        case SourcetableColumn::Format:
            return 2;
        case SourcetableColumn::FormatDetails:
            return 3;
        case SourcetableColumn::NavSystems:
            return 4;
        case SourcetableColumn::Country:
            return 5;
        case SourcetableColumn::Authentication:
            return 6;
        default:
            return std::nullopt;
    }
}

double SourcetableRows::number(const Record& record, SourcetableColumn column) const {
    switch (column) {
        case SourcetableColumn::Carrier:
            return record.carrier;
        case SourcetableColumn::Latitude:
            return record.latitude;
        case SourcetableColumn::Longitude:
            return record.longitude;
        case SourcetableColumn::Nmea:
            return record.nmea ? 1 : 0;
        case SourcetableColumn::Bitrate:
            return record.bitrate;
        case SourcetableColumn::Distance:
            return record.distance;
        default:
            return kMissing;
    }
}

// Text cells are views into the table's text, while numbers are written to scratch, so a number's
// view holds only until scratch is used again or goes away.
std::string_view SourcetableRows::cell(std::size_t row, SourcetableColumn column, NumberText& scratch) const {
    const Record& record = records_[row];
    if (const std::optional<std::size_t> field = textField(column)) return view(record.text[*field]);
    switch (column) {
        case SourcetableColumn::Latitude:
        case SourcetableColumn::Longitude:
            // Two decimals for coordinates: 55.7512 is shown as "55.75".
            return written(scratch, number(record, column), 2);
        case SourcetableColumn::Distance:
            return written(scratch, record.distance, 1);
        default:
            return written(scratch, number(record, column), 0);
    }
}

// Negative, zero or positive, as for string comparison. Text is compared byte by byte, so capitals
// come before small letters, although the search in contains ignores that difference.
int SourcetableRows::compare(std::size_t a, std::size_t b, SourcetableColumn column) const {
    const Record& first = records_[a];
    const Record& second = records_[b];
    if (const std::optional<std::size_t> field = textField(column))
        return view(first.text[*field]).compare(view(second.text[*field]));
    const double x = number(first, column);
    const double y = number(second, column);
    // Missing numbers come before all others and equal each other: missing against 12 gives 0 - 1
    // = -1. Left to the comparison below, NaN would equal every number, and a sort needs a
    // consistent order.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(y) - std::isnan(x);
    return x < y ? -1 : (y < x ? 1 : 0);
}

bool SourcetableRows::contains(std::size_t row, std::string_view needle) const {
    // One scratch serves all columns because each cell is searched before the next is written. The
    // search sees numbers as shown, so "55.75" finds a latitude of 55.7512 but "55.751" does not.
    NumberText scratch;
    for (int column = 0; column < columns(); ++column)
        if (holds(cell(row, static_cast<SourcetableColumn>(column), scratch), needle)) return true;
    return false;
}

// The line is read again in full, so records need not hold fields that have no column, such as the
// generator or the fee.
SourcetableStream SourcetableRows::stream(std::size_t row) const {
    return readStreamEntry(view(records_[row].line)).value_or(SourcetableStream{});
}

// The text of a caster's sourcetable as it comes: the reply head in front of the table, its
// lines with LF or CR LF ends, and the ';'-separated fields of one entry. Read in place, without
// allocating, so a table of hundreds of thousands of lines costs time in proportion to its size.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The table behind its reply head ("SOURCETABLE 200 OK" or an HTTP status line with its header
// lines, up to the first empty line); a text that starts with an entry has no head.
std::string_view skipSourcetableHead(std::string_view text);

// Takes the next line off the front of `rest`, without its line end; nothing once `rest` is empty.
std::optional<std::string_view> nextSourcetableLine(std::string_view& rest);

// The text without white space at either end.
std::string_view trimmedField(std::string_view text);

// "ENDSOURCETABLE", the line that closes the table.
bool isSourcetableEnd(std::string_view line);

// The fields of one entry line. A field left off at the end reads as empty; fields beyond the
// last one an entry defines are ignored.
class EntryFields {
public:
    static constexpr std::size_t kMaxFields = 19;

    explicit EntryFields(std::string_view line);

    // The field without surrounding white space; it views the line.
    std::string_view text(std::size_t index) const;
    // A whole decimal number; 0 when the field is no such number.
    int integer(std::size_t index) const;
    // A coordinate written with a dot or, by some casters, a comma; nothing when the field is no
    // number or lies beyond +-limit.
    std::optional<double> coordinate(std::size_t index, double limit) const;
    // "1", "Y" or "y".
    bool flag(std::size_t index) const;

private:
    std::array<std::string_view, kMaxFields> fields_{};
    std::size_t count_ = 0;
};

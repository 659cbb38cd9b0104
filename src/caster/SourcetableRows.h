// The streams of a sourcetable as the picker shows them, kept compactly: the table's text once,
// and per stream a small record of where its shown fields lie in that text and of its numbers.
// A table of 590 000 streams takes tens of megabytes instead of gigabytes. The text is read in
// steps of bounded work, so the window can keep running while a large table is read; cells are
// written out only when asked for, and any of them can be compared and searched.
#pragma once

#include "caster/Sourcetable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The picker's columns, in their order; the distance only with a reference position.
enum class SourcetableColumn {
    Mountpoint,
    Identifier,
    Format,
    FormatDetails,
    Carrier,
    NavSystems,
    Country,
    Latitude,
    Longitude,
    Nmea,
    Authentication,
    Bitrate,
    Distance,
};

class SourcetableRows {
public:
    // Room for a number as a cell shows it.
    using NumberText = std::array<char, 32>;

    // The table's text as the caster sent it (its reply head is skipped) and, when given, the
    // position the distance column is measured from (degrees).
    SourcetableRows(std::string text, std::optional<std::pair<double, double>> reference);

    // Reads up to `lines` more lines; true once the table is read to its end or its
    // "ENDSOURCETABLE".
    bool read(std::size_t lines);

    // The streams read so far.
    std::size_t size() const { return records_.size(); }
    int columns() const { return reference_ ? 13 : 12; }

    // A cell's text as shown: numbers with their fixed decimals, written into `scratch`; a
    // missing coordinate or distance shows empty.
    std::string_view cell(std::size_t row, SourcetableColumn column, NumberText& scratch) const;
    // Orders two rows by a column: text by its bytes, numbers by value with the missing first.
    // Negative, zero or positive.
    int compare(std::size_t a, std::size_t b, SourcetableColumn column) const;
    // Whether any cell of the row holds `needle`, letters compared without regard to their case
    // (ASCII letters: sourcetables are written in ASCII).
    bool contains(std::size_t row, std::string_view needle) const;

    // The row's stream with every field of its entry.
    SourcetableStream stream(std::size_t row) const;

private:
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
    };
    // The text columns, in the order they appear among the columns.
    static constexpr std::size_t kTextFields = 7;
    struct Record {
        Span line;
        std::array<Span, kTextFields> text;
        double latitude;  // NaN when the entry gives none
        double longitude;
        double distance;
        std::int32_t bitrate;
        std::int32_t carrier;
        bool nmea;
    };

    std::string_view view(Span span) const { return std::string_view(text_).substr(span.begin, span.size); }
    Span spanOf(std::string_view part) const;
    std::optional<std::size_t> textField(SourcetableColumn column) const;
    double number(const Record& record, SourcetableColumn column) const;

    std::string text_;
    std::string_view rest_;  // what is still to read
    std::optional<std::pair<double, double>> reference_;
    std::vector<Record> records_;
};

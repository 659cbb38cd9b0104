// The caster's sourcetable reader on arbitrary text, with the distance and the mode suggestion
// of every stream it finds; and the picker's compact rows of the same text, read in small
// steps, which must find the same streams and show, compare and search every cell.
#include "caster/Sourcetable.h"
#include "caster/SourcetableRows.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Sourcetable table = readSourcetable(text);
    for (const SourcetableStream& stream : table.streams) {
        if (const std::optional<double> km = distanceKm(stream, 55.75, 37.62); km && !(*km >= 0.0 && *km <= 20040.0))
            std::abort();  // no two points on the earth are further apart than half its girth
        (void)suggestedMode(stream.format);
    }

    SourcetableRows rows(std::string(text), std::pair{55.75, 37.62});
    while (!rows.read(3)) {}
    if (rows.size() != table.streams.size()) std::abort();
    SourcetableRows::NumberText scratch;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows.stream(row).mountpoint != table.streams[row].mountpoint) std::abort();
        for (int column = 0; column < rows.columns(); ++column) {
            (void)rows.cell(row, static_cast<SourcetableColumn>(column), scratch);
            if (rows.compare(row, row, static_cast<SourcetableColumn>(column)) != 0) std::abort();
        }
        (void)rows.contains(row, "rtcm");
    }
    return 0;
}

// The caster's sourcetable reader on arbitrary text, with the distance and the mode suggestion
// of every stream it finds.
#include "caster/Sourcetable.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Sourcetable table = ReadSourcetable({reinterpret_cast<const char*>(data), size});
    for (const SourcetableStream& stream : table.streams) {
        if (const std::optional<double> km = DistanceKm(stream, 55.75, 37.62); km && !(*km >= 0.0 && *km <= 20040.0))
            std::abort();  // no two points on the earth are further apart than half its girth
        (void)SuggestedMode(stream.format);
    }
    return 0;
}

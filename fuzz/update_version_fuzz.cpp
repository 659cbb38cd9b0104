// The update server's version text: any content gives one verdict, and the archive name it
// leads to is a plain file name in the program's pattern.
#include "update/VersionText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    (void)compareOfferedVersion(content);
    (void)versionNumber(versionLine(content));
    const std::string name = archiveFileName(content);
    if (!name.starts_with("OrvixSatProbe") || !name.ends_with(".zip") || name.size() > 21) std::abort();
    for (const char c : name.substr(13, name.size() - 17))
        if (!(c == '.' || (c >= '0' && c <= '9'))) std::abort();
    return 0;
}

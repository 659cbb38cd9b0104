// The update server's release manifest (read only once its signature is good, but parsed here
// without one): any content is refused or read, a manifest that is read comes back the same from
// its own text, and a version that is read is a plain dotted number.
#include "update/ReleaseManifest.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const ManifestParse parsed = parseReleaseManifest(content);
    if (parsed.manifest.has_value() != parsed.problem.empty()) std::abort();
    if (parsed.manifest && parseReleaseManifest(formatReleaseManifest(*parsed.manifest)).manifest != parsed.manifest)
        std::abort();
    if (const auto version = parseReleaseVersion(content)) {
        for (const char c : version->text())
            if (!(c == '.' || (c >= '0' && c <= '9'))) std::abort();
        if (parseReleaseVersion(version->text()) != version) std::abort();
    }
    return 0;
}

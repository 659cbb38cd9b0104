/*
 * Turns version text into numeric segments and back, and orders versions by those segments.
 * Parsing drops leading zeros, so text() gives a normal form, and localArchiveName() puts that
 * form into the file name: 3.08 is written as 3.8 in both.
 */
#include "update/ReleaseVersion.h"

#include "platform/BenchVersion.h"

#include <algorithm>

namespace {
constexpr std::size_t kMostSegments = 8;
constexpr std::size_t kMostDigits = 9;  // every segment fits in 32 bits
}  // namespace

std::string ReleaseVersion::text() const {
    std::string shown;
    for (const std::uint32_t segment : segments) {
        if (!shown.empty()) shown += '.';
        shown += std::to_string(segment);
    }
    return shown;
}

std::strong_ordering ReleaseVersion::operator<=>(const ReleaseVersion& other) const {
    const std::size_t common = std::min(segments.size(), other.segments.size());
    for (std::size_t n = 0; n < common; ++n)
        if (const auto order = segments[n] <=> other.segments[n]; order != 0) return order;
    return segments.size() <=> other.segments.size();
}

const ReleaseVersion& runningVersion() {
    // kBenchVersion must satisfy parseReleaseVersion(), since the result is dereferenced without a
    // test.
    static const ReleaseVersion version = *parseReleaseVersion(kBenchVersion);
    return version;
}

std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text) {
    ReleaseVersion version;
    while (true) {
        const std::size_t point = text.find('.');
        const std::string_view segment = text.substr(0, point);
        // A trailing point ends here too: after "3." the remaining text is empty, so the next pass
        // finds an empty segment. A ninth segment is refused before its digits are read.
        if (segment.empty() || segment.size() > kMostDigits || version.segments.size() == kMostSegments) return {};
        std::uint32_t value = 0;
        for (const char c : segment) {
            if (c < '0' || c > '9') return {};
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        version.segments.push_back(value);
        if (point == std::string_view::npos) return version;
        text.remove_prefix(point + 1);
    }
}

std::string localArchiveName(const ReleaseVersion& version) { return "OrvixSatProbe" + version.text() + ".zip"; }

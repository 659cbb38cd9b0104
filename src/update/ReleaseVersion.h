// Release versions as the update manifest names them: numbers separated by points ("3.9",
// "3.10", "4.0.1"), compared segment by segment as numbers, so 3.10 comes after 3.9. Where one
// version is the start of the other, the longer one is the later (3.8.0 after 3.8), as Qt's
// QVersionNumber orders them.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReleaseVersion {
    std::vector<std::uint32_t> segments;

    // The version as written: the segments in decimal, joined by points.
    std::string text() const;
    std::strong_ordering operator<=>(const ReleaseVersion& other) const;
    bool operator==(const ReleaseVersion& other) const = default;
};

// The version this program is (kBenchVersion).
const ReleaseVersion& runningVersion();

// Digits and points only, at most 8 segments of at most 9 digits each, no empty segment; a
// leading zero is allowed and means nothing (3.08 is 3.8). Empty for anything else.
std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text);

// The file name a downloaded release keeps: "OrvixSatProbe", the version, ".zip".
std::string localArchiveName(const ReleaseVersion& version);

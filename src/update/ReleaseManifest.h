// The release manifest: the one small file publishing signs. It binds the release's version to
// its archive (file name on the server, size, SHA-256) and says when it was made and until when
// the server's word is good. It is a short text of six "<name>: <value>" lines in a fixed order,
// each ended by a line feed, so one manifest has exactly one form:
//
//   version: 3.10
//   archive: OrvixSatProbe.zip
//   size: 31457280
//   sha256: <64 lower-case hex digits>
//   made: 2026-12-17T22:00:00Z
//   valid-until: 2027-03-17T22:00:00Z
//
// Dates are UTC, to the second.
#pragma once

#include "update/ReleaseVersion.h"
#include "update/Sha256.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ReleaseManifest {
    ReleaseVersion version;
    std::string archive;  // a plain file name beside the manifest on the server
    std::uint64_t size = 0;
    Sha256::Digest sha256{};
    std::chrono::sys_seconds made{};
    std::chrono::sys_seconds validUntil{};

    bool operator==(const ReleaseManifest&) const = default;
};

// The most bytes a manifest has; anything longer is not one.
inline constexpr std::size_t kManifestLimit = 4096;

// The manifest's text.
std::string formatReleaseManifest(const ReleaseManifest& manifest);

struct ManifestParse {
    std::optional<ReleaseManifest> manifest;
    std::string problem;  // why the text is not a manifest, for a log line; empty when it is
};
// Reads a manifest's text; anything but the exact form above is refused with the reason.
ManifestParse parseReleaseManifest(std::string_view text);

// "2026-12-17T22:00:00Z", and back; empty for any other text or an impossible date.
std::string formatUtcSeconds(std::chrono::sys_seconds time);
std::optional<std::chrono::sys_seconds> parseUtcSeconds(std::string_view text);

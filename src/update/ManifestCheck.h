// Whether a fetched release manifest may be believed: its signature must be the release key's
// (as a manifest), its text a manifest, its validity not over, and its version not older than
// the newest version this bench has already accepted, so that a server (or anyone between) that
// replays an earlier signed manifest cannot bring an old release back as new nor hide a newer one.
#pragma once

#include "update/ReleaseKey.h"
#include "update/ReleaseManifest.h"
#include "update/ReleaseSignature.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class ManifestVerdict {
    Current,           // believed
    SignatureRefused,  // not the release key's signature over this manifest
    NotRecognised,     // signed, but not a manifest this bench reads
    Expired,           // signed and read, but its validity has ended
    Older,             // signed and valid, but older than a manifest accepted before
};

struct ManifestJudgement {
    ManifestVerdict verdict = ManifestVerdict::SignatureRefused;
    std::optional<ReleaseManifest> manifest;  // whenever the text was signed and read
    std::string problem;                      // why it is not believed, for a log line
};

ManifestJudgement judgeManifest(std::span<const std::uint8_t> text, std::span<const std::uint8_t> signature,
                                const ReleaseKey& key, std::chrono::system_clock::time_point now,
                                const std::optional<ReleaseVersion>& newestAccepted);

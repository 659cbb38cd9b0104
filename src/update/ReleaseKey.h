// The public key update files are checked with: the 32 bytes of an Ed25519 key, written as one
// base64 line. The project's own release key is built in; an organisation that runs its own
// update server sets its key instead. A key is shown by its fingerprint, the first 8 bytes of
// the SHA-256 of its 32 bytes in hex, which anyone can recompute with
// `base64 -d key.pub | sha256sum | cut -c1-16`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ReleaseKey {
    static constexpr std::size_t kSize = 32;
    std::array<std::uint8_t, kSize> bytes{};
    bool operator==(const ReleaseKey&) const = default;
};

// The key a base64 text stands for, blanks around it allowed; empty when the text is not
// exactly 32 bytes in base64.
std::optional<ReleaseKey> parseReleaseKey(std::string_view text);
std::string releaseKeyText(const ReleaseKey& key);
// 16 lower-case hex digits.
std::string releaseKeyFingerprint(const ReleaseKey& key);

// The project's release key.
const ReleaseKey& builtInReleaseKey();

// The key a stored or typed setting names: the built-in key for an empty (or blank) text, empty
// for a text that is not a key.
std::optional<ReleaseKey> releaseKeyFromSetting(std::string_view text);

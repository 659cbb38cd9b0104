/*
 * Converts release keys between base64 text, bytes and a short fingerprint, and picks the key a
 * setting stands for. One parser serves both the built-in constant and the setting.
 */
#include "update/ReleaseKey.h"

#include "update/Sodium.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>

namespace {
// The public half of the project's release key pair (fingerprint 3518e5c0df6c8664); its secret
// half is kept off the project and its build machines.
constexpr char kBuiltInReleaseKey[] = "DWcHj/ehGIV+M3kJ6j7ek62cb+46WkZuESGaArXkx70=";
constexpr std::size_t kFingerprintBytes = 8;
}  // namespace

std::optional<ReleaseKey> parseReleaseKey(std::string_view text) {
    const std::optional<std::vector<std::uint8_t>> bytes = fromBase64(text);
    // Valid base64 of another length is refused too, so the copy below fills the array exactly.
    if (!bytes || bytes->size() != ReleaseKey::kSize) return std::nullopt;
    ReleaseKey key;
    std::copy(bytes->begin(), bytes->end(), key.bytes.begin());
    return key;
}

std::string releaseKeyText(const ReleaseKey& key) { return toBase64(key.bytes); }

std::string releaseKeyFingerprint(const ReleaseKey& key) {
    std::array<std::uint8_t, crypto_hash_sha256_BYTES> hash{};
    if (sodiumReady()) crypto_hash_sha256(hash.data(), key.bytes.data(), key.bytes.size());
    std::string hex(2 * kFingerprintBytes, '\0');
    // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands on
    // the string's own terminator.
    for (std::size_t n = 0; n < kFingerprintBytes; ++n) std::snprintf(&hex[2 * n], 3, "%02x", hash[n]);
    return hex;
}

const ReleaseKey& builtInReleaseKey() {
    // Parsed once, on first use; the dereference relies on the constant decoding to exactly 32
    // bytes.
    static const ReleaseKey key = *parseReleaseKey(kBuiltInReleaseKey);
    return key;
}

std::optional<ReleaseKey> releaseKeyFromSetting(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return builtInReleaseKey();
    return parseReleaseKey(text);
}

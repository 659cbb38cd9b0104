// Detached Ed25519 signatures over update files, in the manner of signify: beside every file the
// update server publishes "<file>.sig", exactly the 64 raw bytes of the Ed25519 signature over
// the file's bytes, made with the release key's secret half. Checking needs the public key only;
// making a key pair and signing are for the release tool.
#pragma once

#include "update/ReleaseKey.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kSignatureSize = 64;
inline constexpr char kSignatureSuffix[] = ".sig";

enum class SignatureCheck {
    Valid,
    Missing,    // no signature could be fetched
    Malformed,  // not 64 bytes
    Mismatch,   // not the key's signature over these bytes
};

// Checks `signature` (a signature file's whole content) over `file` with `key`.
SignatureCheck checkSignature(std::span<const std::uint8_t> file, std::span<const std::uint8_t> signature,
                              const ReleaseKey& key);

// What went wrong, for a log line: "signature missing", "signature malformed", "signature does
// not match key <fingerprint>"; empty for a valid one.
std::string signatureProblem(SignatureCheck check, const ReleaseKey& key);

// The secret half of a release key pair: libsodium's 64-byte form (seed and public key), written
// as one base64 line. Its bytes are wiped when it goes.
class ReleaseSecretKey {
public:
    static constexpr std::size_t kSize = 64;
    ReleaseSecretKey() = default;
    ReleaseSecretKey(const ReleaseSecretKey&) = default;
    ReleaseSecretKey& operator=(const ReleaseSecretKey&) = default;
    ~ReleaseSecretKey();

    static std::optional<ReleaseSecretKey> Parse(std::string_view text);
    std::string text() const;
    // The public half.
    ReleaseKey publicKey() const;

    std::array<std::uint8_t, kSize> bytes{};
};

struct ReleaseKeyPair {
    ReleaseKey publicKey;
    ReleaseSecretKey secretKey;
};

// A new key pair from the system's random source; empty when libsodium cannot run.
std::optional<ReleaseKeyPair> generateReleaseKeyPair();
// The detached signature over `file`; empty when libsodium cannot run.
std::optional<std::array<std::uint8_t, kSignatureSize>> signFile(std::span<const std::uint8_t> file,
                                                                 const ReleaseSecretKey& key);

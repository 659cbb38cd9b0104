// Detached Ed25519 signatures over update files: beside a signed file the update server publishes
// "<file>.sig", exactly the 64 raw bytes of the Ed25519 signature made with the release key's
// secret half. What is signed is not the file alone but the context of its kind, a NUL byte and
// then the file, so a signature made for one kind of file never verifies as another kind's, nor
// as a bare signature over the same bytes (the form earlier releases signed their files in).
// Checking needs the public key only; making a key pair and signing are for the release tool.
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

// The kinds of signed files. Only the release manifest is signed: it binds the archive by its
// size and hash.
enum class SignedKind { ReleaseManifest };

// The context a kind's signatures are made over, in front of the file's bytes.
std::string_view signingContext(SignedKind kind);

enum class SignatureCheck {
    Valid,
    Malformed,  // not 64 bytes
    Mismatch,   // not the key's signature over these bytes as this kind
};

// Checks `signature` (a signature file's whole content) over `file`, signed as `kind`, with `key`.
// For small files: the context and the file are put together in memory.
SignatureCheck checkSignature(SignedKind kind, std::span<const std::uint8_t> file,
                              std::span<const std::uint8_t> signature, const ReleaseKey& key);

// What went wrong, for a log line: "signature malformed", "signature does not match key
// <fingerprint>"; empty for a valid one.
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
// The detached signature over `file` as `kind`; empty when libsodium cannot run.
std::optional<std::array<std::uint8_t, kSignatureSize>> signFile(SignedKind kind, std::span<const std::uint8_t> file,
                                                                 const ReleaseSecretKey& key);

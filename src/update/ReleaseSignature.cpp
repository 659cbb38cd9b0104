#include "update/ReleaseSignature.h"

#include "update/Sodium.h"

#include <sodium.h>

#include <algorithm>

static_assert(kSignatureSize == crypto_sign_BYTES);
static_assert(ReleaseKey::kSize == crypto_sign_PUBLICKEYBYTES);
static_assert(ReleaseSecretKey::kSize == crypto_sign_SECRETKEYBYTES);

SignatureCheck checkSignature(std::span<const std::uint8_t> file, std::span<const std::uint8_t> signature,
                              const ReleaseKey& key) {
    if (signature.size() != kSignatureSize) return SignatureCheck::Malformed;
    if (!sodiumReady()) return SignatureCheck::Mismatch;
    // libsodium takes no null buffer, and an empty span may have none.
    static constexpr std::uint8_t kNothing = 0;
    const std::uint8_t* bytes = file.empty() ? &kNothing : file.data();
    return crypto_sign_verify_detached(signature.data(), bytes, file.size(), key.bytes.data()) == 0
               ? SignatureCheck::Valid
               : SignatureCheck::Mismatch;
}

std::string signatureProblem(SignatureCheck check, const ReleaseKey& key) {
    switch (check) {
        case SignatureCheck::Valid:
            return {};
        case SignatureCheck::Missing:
            return "signature missing";
        case SignatureCheck::Malformed:
            return "signature malformed (a signature is 64 bytes)";
        case SignatureCheck::Mismatch:
            return "signature does not match key " + releaseKeyFingerprint(key);
    }
    return {};
}

ReleaseSecretKey::~ReleaseSecretKey() { sodium_memzero(bytes.data(), bytes.size()); }

std::optional<ReleaseSecretKey> ReleaseSecretKey::Parse(std::string_view text) {
    std::optional<std::vector<std::uint8_t>> decoded = fromBase64(text);
    if (!decoded) return std::nullopt;
    std::optional<ReleaseSecretKey> key;
    if (decoded->size() == kSize) {
        key.emplace();
        std::copy(decoded->begin(), decoded->end(), key->bytes.begin());
    }
    sodium_memzero(decoded->data(), decoded->size());
    return key;
}

std::string ReleaseSecretKey::text() const { return toBase64(bytes); }

ReleaseKey ReleaseSecretKey::publicKey() const {
    ReleaseKey key;
    if (sodiumReady()) crypto_sign_ed25519_sk_to_pk(key.bytes.data(), bytes.data());
    return key;
}

std::optional<ReleaseKeyPair> generateReleaseKeyPair() {
    if (!sodiumReady()) return std::nullopt;
    ReleaseKeyPair pair;
    crypto_sign_keypair(pair.publicKey.bytes.data(), pair.secretKey.bytes.data());
    return pair;
}

std::optional<std::array<std::uint8_t, kSignatureSize>> signFile(std::span<const std::uint8_t> file,
                                                                 const ReleaseSecretKey& key) {
    if (!sodiumReady()) return std::nullopt;
    static constexpr std::uint8_t kNothing = 0;
    const std::uint8_t* bytes = file.empty() ? &kNothing : file.data();
    std::array<std::uint8_t, kSignatureSize> signature{};
    crypto_sign_detached(signature.data(), nullptr, bytes, file.size(), key.bytes.data());
    return signature;
}

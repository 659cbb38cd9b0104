/*
 * Signs files and checks signatures with libsodium's detached Ed25519 functions, and reads, writes
 * and generates the keys for them. checkSignature and signFile both build their input through
 * signedMessage, so the two sides agree on the bytes and a signature is tied to its kind of file.
 * The signing, verifying and key calls run only once sodiumReady has said yes.
 */
#include "update/ReleaseSignature.h"

#include "update/Sodium.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

// The arrays go to libsodium as bare pointers, so their sizes must be exactly what it reads and
// writes.
static_assert(kSignatureSize == crypto_sign_BYTES);
static_assert(ReleaseKey::kSize == crypto_sign_PUBLICKEYBYTES);
static_assert(ReleaseSecretKey::kSize == crypto_sign_SECRETKEYBYTES);

namespace {

// The message a signature of `kind` covers: the kind's context, a NUL byte, the file. The NUL
// ends every context, so no context can be read as the start of another.
std::vector<std::uint8_t> signedMessage(SignedKind kind, std::span<const std::uint8_t> file) {
    const std::string_view context = signingContext(kind);
    std::vector<std::uint8_t> message(context.begin(), context.end());
    message.push_back(0);
    message.insert(message.end(), file.begin(), file.end());
    return message;
}

}  // namespace

std::string_view signingContext(SignedKind kind) {
    switch (kind) {
        case SignedKind::ReleaseManifest:
            return "OrvixSatProbe release manifest";
    }
    // Reached only for a value outside the cases above; a new kind needs its own case, or it would
    // be signed under an empty context.
    return {};
}

SignatureCheck checkSignature(SignedKind kind, std::span<const std::uint8_t> file,
                              std::span<const std::uint8_t> signature, const ReleaseKey& key) {
    // libsodium is given no length for the signature, so one that is too short has to stop here.
    if (signature.size() != kSignatureSize) return SignatureCheck::Malformed;
    // A library that is not ready counts as a mismatch, so nothing is accepted unverified.
    if (!sodiumReady()) return SignatureCheck::Mismatch;
    const std::vector<std::uint8_t> message = signedMessage(kind, file);
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.bytes.data()) == 0
               ? SignatureCheck::Valid
               : SignatureCheck::Mismatch;
}

std::string signatureProblem(SignatureCheck check, const ReleaseKey& key) {
    switch (check) {
        case SignatureCheck::Valid:
            return {};
        case SignatureCheck::Malformed:
            return "signature malformed (a signature is 64 bytes)";
        case SignatureCheck::Mismatch:
            return "signature does not match key " + releaseKeyFingerprint(key);
    }
    return {};
}

// An ordinary fill just before destruction may be optimised away; sodium_memzero is not.
ReleaseSecretKey::~ReleaseSecretKey() { sodium_memzero(bytes.data(), bytes.size()); }

std::optional<ReleaseSecretKey> ReleaseSecretKey::Parse(std::string_view text) {
    std::optional<std::vector<std::uint8_t>> decoded = fromBase64(text);
    if (!decoded) return std::nullopt;
    std::optional<ReleaseSecretKey> key;
    if (decoded->size() == kSize) {
        key.emplace();
        std::copy(decoded->begin(), decoded->end(), key->bytes.begin());
    }
    // The decoded bytes are wiped for a wrong length too, which is why that case does not return
    // early.
    sodium_memzero(decoded->data(), decoded->size());
    return key;
}

std::string ReleaseSecretKey::text() const { return toBase64(bytes); }

ReleaseKey ReleaseSecretKey::publicKey() const {
    ReleaseKey key;
    // A libsodium Ed25519 secret key carries its public key in the second half, so this extracts
    // it; when the library is not ready the result stays all zero.
    if (sodiumReady()) crypto_sign_ed25519_sk_to_pk(key.bytes.data(), bytes.data());
    return key;
}

std::optional<ReleaseKeyPair> generateReleaseKeyPair() {
    if (!sodiumReady()) return std::nullopt;
    ReleaseKeyPair pair;
    crypto_sign_keypair(pair.publicKey.bytes.data(), pair.secretKey.bytes.data());
    return pair;
}

std::optional<std::array<std::uint8_t, kSignatureSize>> signFile(SignedKind kind, std::span<const std::uint8_t> file,
                                                                 const ReleaseSecretKey& key) {
    if (!sodiumReady()) return std::nullopt;
    const std::vector<std::uint8_t> message = signedMessage(kind, file);
    std::array<std::uint8_t, kSignatureSize> signature{};
    // The length pointer may be null because a detached signature has a fixed size.
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), key.bytes.data());
    return signature;
}

/*
 * Feeds bytes into a libsodium SHA-256 state held behind a pointer, which keeps sodium.h out of
 * the header.
 */
#include "update/Sha256.h"

#include "update/Sodium.h"

#include <sodium.h>

struct Sha256::State {
    crypto_hash_sha256_state sodium;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    sodiumReady();
    crypto_hash_sha256_init(&state_->sodium);
}

Sha256::~Sha256() = default;

void Sha256::add(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) crypto_hash_sha256_update(&state_->sodium, bytes.data(), bytes.size());
}

Sha256::Digest Sha256::digest() const {
    // crypto_hash_sha256_final() changes the state it finishes, so it works on a copy and add()
    // can go on.
    crypto_hash_sha256_state copy = state_->sodium;
    Digest digest{};
    crypto_hash_sha256_final(&copy, digest.data());
    return digest;
}

Sha256::Digest Sha256::of(std::span<const std::uint8_t> bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.digest();
}

// SHA-256 over bytes that arrive in pieces, as a release archive does: the digest the release
// manifest names for the archive.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class Sha256 {
public:
    static constexpr std::size_t kSize = 32;
    using Digest = std::array<std::uint8_t, kSize>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::span<const std::uint8_t> bytes);
    // The digest of everything added; adding goes on from the same state.
    Digest digest() const;

    static Digest of(std::span<const std::uint8_t> bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

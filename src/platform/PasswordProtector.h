// Protects a secret for storage with a per-user key: libsodium secret-key encryption
// (XSalsa20-Poly1305) under a random key kept in a file that only its owner may read.
// A protected value carries a fixed prefix, so a plain value stored by an earlier release
// can still be told apart and read as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class PasswordProtector {
public:
    static constexpr const char* kPrefix = "sodium1:";

    explicit PasswordProtector(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

    // The stored form of the secret, or nothing when the key cannot be made or read.
    std::optional<std::string> protect(const std::string& secret) const;
    // The secret from its stored form. A value without the prefix is a plain legacy value and is
    // returned unchanged; a protected value that cannot be opened gives nothing.
    std::optional<std::string> unprotect(const std::string& stored) const;

private:
    std::optional<std::string> loadOrCreateKey(bool create) const;
    std::filesystem::path keyFile_;
};

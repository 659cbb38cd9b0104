// Protects a secret for storage with a per-user key: libsodium secret-key encryption
// (XSalsa20-Poly1305) under a random key kept in a file that only its owner may read.
// A protected value carries a fixed prefix, so a plain value stored by an earlier release
// can still be told apart and read as it is. A key file that cannot be trusted or read is
// never used; it is replaced by a new key, written atomically (temporary file and rename).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class PasswordProtector {
public:
    static constexpr const char* kPrefix = "sodium1:";

    explicit PasswordProtector(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

    const std::filesystem::path& keyFile() const { return keyFile_; }

    // True for a value in the protected form (it needs the key to be read).
    static bool isProtected(const std::string& stored);

    // Why the key file cannot be used ("missing", "a directory", "readable by other users", ...),
    // or nothing when it is a regular file of the key's size, owned by this user and closed to
    // everybody else.
    std::optional<std::string> keyProblem() const;
    // Puts a new random key in the key file's place, whatever is there now (an empty directory
    // is removed first). On failure, the reason.
    std::optional<std::string> renewKey() const;

    // The stored form of the secret, or nothing when no key can be read or made. A missing or
    // unusable key is replaced by a new one first.
    std::optional<std::string> protect(const std::string& secret) const;
    // The secret from its stored form. A value without the prefix is a plain legacy value and is
    // returned unchanged; a protected value that cannot be opened gives nothing.
    std::optional<std::string> unprotect(const std::string& stored) const;

private:
    std::optional<std::string> readKey(std::string* problem) const;
    std::filesystem::path keyFile_;
};

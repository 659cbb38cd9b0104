/*
 * Wraps libsodium's start and its base64 functions in standard C++ types; the base64 pair does not
 * call sodiumReady().
 */
#include "update/Sodium.h"

#include <sodium.h>

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string toBase64(std::span<const std::uint8_t> bytes) {
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a closing NUL, which the string must not keep.
    text.resize(text.find('\0'));
    return text;
}

std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size());
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at the first foreign character without failing, so
    // the end is compared too: "QUJD!" would otherwise pass as the three bytes of "QUJD".
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

/*
 * Converts certificate fingerprints between the operator's typed text, the lower-case pin and the
 * upper-case display text. A typed fingerprint and a 32-byte digest end up in the same 64-digit
 * form, so the two can be compared as plain text. Both output forms share one digit writer and
 * differ only in alphabet and separator.
 */
#include "caster/CertificatePin.h"

namespace {

constexpr std::size_t kDigestLength = 32;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hexDigits(std::span<const std::uint8_t> digest, const char* digits, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        if (i > 0) text += separator;
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::string readCertificatePin(std::string_view typed, std::string& pin) {
    // Cleared first, so refused input leaves no pin behind; `typed` must therefore not be a view
    // of `pin` itself.
    pin.clear();
    std::string_view text = typed;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The digest's name as openssl prints it may stand in front.
    for (const std::string_view name : {"SHA256 Fingerprint=", "sha256 Fingerprint=", "SHA256:", "SHA256 "})
        if (text.starts_with(name)) text.remove_prefix(name.size());
    std::string digits;
    for (const char c : text) {
        if (c == ':' || c == ' ') continue;
        // The count is tested before appending, so a 65th digit is refused here; too few digits
        // show only after the loop.
        if (hexValue(c) < 0 || digits.size() == 2 * kDigestLength)
            return "certificate fingerprint is not 64 hexadecimal digits of a SHA-256 digest";
        digits += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    if (!digits.empty() && digits.size() != 2 * kDigestLength)
        return "certificate fingerprint is not 64 hexadecimal digits of a SHA-256 digest";
    pin = std::move(digits);
    return {};
}

std::string pinOfDigest(std::span<const std::uint8_t> digest) { return hexDigits(digest, "0123456789abcdef", ""); }

std::string fingerprintText(std::span<const std::uint8_t> digest) {
    return "SHA256 " + hexDigits(digest, "0123456789ABCDEF", ":");
}

/*
 * Encodes user, colon and password as Base64 straight from the two views, without a joined copy of
 * the plain text. The length is computed separately, so a caller can size its buffer first, as the
 * string-returning form does.
 */
#include "caster/EncodeCredentials.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The bytes of user ":" password without joining them into a new string.
struct CredentialBytes {
    // Both are views, so the caller's texts must outlive this object.
    std::string_view user;
    std::string_view password;

    std::size_t size() const { return user.size() + 1 + password.size(); }
    unsigned char operator[](std::size_t i) const {
        if (i < user.size()) return static_cast<unsigned char>(user[i]);
        if (i == user.size()) return ':';
        return static_cast<unsigned char>(password[i - user.size() - 1]);
    }
};

}  // namespace

int encodedCredentialsLength(std::string_view user, std::string_view password) {
    const std::size_t bytes = user.size() + 1 + password.size();
    // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
    return static_cast<int>((bytes + 2) / 3 * 4);
}

int encodeCredentials(char* out, std::size_t room, std::string_view user, std::string_view password) {
    const CredentialBytes input{user, password};
    std::size_t written = 0;
    const auto put = [&](char c) {
        // Holds one place back for the zero byte; the sum also keeps `room` 0 from wrapping
        // around.
        if (written + 1 < room) out[written++] = c;
    };
    for (std::size_t i = 0; i < input.size(); i += 3) {
        const std::size_t left = input.size() - i;
        const unsigned b0 = input[i];
        const unsigned b1 = left > 1 ? input[i + 1] : 0;
        const unsigned b2 = left > 2 ? input[i + 2] : 0;
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        // Missing input bytes count as zero bits and their characters become '='. "a" and "b" fill
        // one group, "YTpi"; two empty texts leave just the colon, "Og==".
        put(left > 1 ? kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=');
        put(left > 2 ? kAlphabet[b2 & 0x3F] : '=');
    }
    if (room > 0) out[written] = '\0';
    return encodedCredentialsLength(user, password);
}

std::string basicCredentials(std::string_view user, std::string_view password) {
    // Room for the encoder's closing zero byte, dropped behind it.
    std::string text(static_cast<std::size_t>(encodedCredentialsLength(user, password)) + 1, '\0');
    encodeCredentials(text.data(), text.size(), user, password);
    text.pop_back();
    return text;
}

#include "history/DatabaseText.h"

#include <utility>

namespace {

// The code point of the well-formed UTF-8 sequence at the start of `text` and its length, or a
// length of 0 when the sequence is broken (overlong, a surrogate, beyond U+10FFFF, cut short).
std::pair<char32_t, std::size_t> decodeOne(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
    return {value, length};
}

bool isShown(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;  // C0, DEL, C1
    if (c == 0x2028 || c == 0x2029) return false;            // line and paragraph separators
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C)
        return false;  // bidirectional marks, embeddings, overrides and isolates
    return true;
}

}  // namespace

std::string databaseText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto [code, length] = decodeOne(text);
        if (length == 0) {
            shown += '?';
            text.remove_prefix(1);
            continue;
        }
        if (isShown(code))
            shown.append(text.substr(0, length));
        else
            shown += '?';
        text.remove_prefix(length);
    }
    return shown;
}

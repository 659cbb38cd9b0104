// What the request to the caster is built from: the caster's host text and the operator's
// login, password and mountpoint, each a zero-terminated 8-bit text of fixed capacity.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

struct CasterParams {
    char host[32]{};  // dotted address ":" port, e.g. 192.168.1.10:2101
    char login[16]{};
    char password[16]{};
    char mountpoint[16]{};  // without a leading slash
};

// Stores `text` in `field` with its terminating zero. A text that does not fit leaves the field
// untouched and returns false.
template <std::size_t N>
bool setCasterField(char (&field)[N], std::string_view text) {
    if (text.size() >= N) return false;
    std::memcpy(field, text.data(), text.size());
    std::memset(field + text.size(), 0, N - text.size());
    return true;
}

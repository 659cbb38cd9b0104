// Assistance frames and bodies as the caster sends them, for the tests of the assisted mode.
#pragma once

#include "support/BinrTestFrames.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A body of `length` bytes that starts with the given bytes and goes on with a counting pattern.
inline Bytes body(std::size_t length, Bytes head = {}) {
    Bytes body = std::move(head);
    const std::size_t given = body.size();
    body.resize(length);
    for (std::size_t i = given; i < length; ++i) body[i] = static_cast<std::uint8_t>(0x20 + i * 3);
    return body;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A whole assistance set as the caster sends it, 0x63 bodies at their full sizes.
inline Bytes assistanceSet() {
    Bytes set = plainFrame(0x6B, body(15, {1})) + plainFrame(0x6A, body(20)) + plainFrame(0x63, body(900, {1})) +
                plainFrame(0x63, body(650, {2})) + plainFrame(0x64, body(15)) + plainFrame(0x65, body(20, {1})) +
                plainFrame(0x65, body(20, {2}));
    for (std::uint8_t n = 1; n <= 32; ++n) set = set + plainFrame(0x62, body(100, {1, n}));
    for (std::uint8_t n = 1; n <= 24; ++n) set = set + plainFrame(0x62, body(50, {2, n}));
    return set;
}

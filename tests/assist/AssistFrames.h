// Test-side BINR frames and assistance bodies, built by hand so that the tests do not rely on
// the bench's own frame writer.
#pragma once

#include "support/BinrTestFrames.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A body of `length` bytes that starts with the given bytes and goes on with a counting pattern.
inline Bytes Body(std::size_t length, Bytes head = {}) {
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

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

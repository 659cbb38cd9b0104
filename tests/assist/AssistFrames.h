// Test-side BINR frames and assistance bodies, built by hand so that the tests do not rely on
// the bench's own frame writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// DLE id body(every DLE doubled) DLE ETX.
inline Bytes PlainFrame(std::uint8_t id, const Bytes& body) {
    Bytes frame{0x10, id};
    for (std::uint8_t b : body) {
        frame.push_back(b);
        if (b == 0x10) frame.push_back(0x10);
    }
    frame.push_back(0x10);
    frame.push_back(0x03);
    return frame;
}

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

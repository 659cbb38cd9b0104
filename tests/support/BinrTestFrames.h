// Plain BINR frames built by hand on the test side, so that tests do not rely on the bench's own
// frame writer for what they send or expect.
#pragma once

#include <cstdint>
#include <vector>

// DLE id body(every DLE doubled) DLE ETX.
inline std::vector<std::uint8_t> PlainFrame(std::uint8_t id, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> frame{0x10, id};
    for (std::uint8_t b : body) {
        frame.push_back(b);
        if (b == 0x10) frame.push_back(0x10);
    }
    frame.push_back(0x10);
    frame.push_back(0x03);
    return frame;
}

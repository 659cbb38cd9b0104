// Test-side reader of a stream made only of checked BINR frames
// (DLE 0xEE id <body, DLE doubled> DLE 0xFF <check word, low byte first> DLE ETX), as the relay
// sends wrapped corrections: splits it into frames and checks each frame's check word.
#pragma once

#include "binr/Crc16.h"

#include <cstdint>
#include <optional>
#include <vector>

struct CheckedFrame {
    std::uint8_t id = 0;
    std::vector<std::uint8_t> body;  // unescaped
    std::size_t wireLength = 0;      // bytes the frame took on the line
};

// The frames of the stream, or nothing when the stream holds anything but whole checked frames
// with correct check words.
inline std::optional<std::vector<CheckedFrame>> splitCheckedFrames(const std::vector<std::uint8_t>& stream) {
    std::vector<CheckedFrame> frames;
    std::size_t i = 0;
    while (i < stream.size()) {
        if (i + 3 > stream.size() || stream[i] != 0x10 || stream[i + 1] != 0xEE) return std::nullopt;
        CheckedFrame frame;
        frame.id = stream[i + 2];
        std::size_t j = i + 3;
        for (;;) {
            if (j + 1 >= stream.size()) return std::nullopt;
            if (stream[j] != 0x10) {
                frame.body.push_back(stream[j++]);
            } else if (stream[j + 1] == 0x10) {
                frame.body.push_back(0x10);
                j += 2;
            } else if (stream[j + 1] == 0xFF) {
                break;
            } else {
                return std::nullopt;
            }
        }
        // The check word covers the marker 0xEE through the escaped body.
        if (j + 6 > stream.size()) return std::nullopt;
        const std::uint16_t crc = crc16(stream.data() + i + 1, static_cast<std::uint16_t>(j - i - 1));
        if (stream[j + 2] != (crc & 0xFF) || stream[j + 3] != (crc >> 8)) return std::nullopt;
        if (stream[j + 4] != 0x10 || stream[j + 5] != 0x03) return std::nullopt;
        frame.wireLength = j + 6 - i;
        frames.push_back(std::move(frame));
        i = j + 6;
    }
    return frames;
}

// The bodies of the frames, joined.
inline std::vector<std::uint8_t> joinedBodies(const std::vector<CheckedFrame>& frames) {
    std::vector<std::uint8_t> bytes;
    for (const CheckedFrame& frame : frames) bytes.insert(bytes.end(), frame.body.begin(), frame.body.end());
    return bytes;
}

// The RTCM 3 frames of a recorded stream cut apart by their header's length, for tests that
// serve a stream one message at a time, and each frame's message type.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Whole frames from the start of `stream` up to the first byte that does not open a frame.
inline std::vector<QByteArray> rtcm3Frames(const std::vector<std::uint8_t>& stream) {
    std::vector<QByteArray> frames;
    std::size_t at = 0;
    while (at + 3 <= stream.size() && stream[at] == 0xD3) {
        const std::size_t size = 6 + (((stream[at + 1] & 0x03u) << 8) | stream[at + 2]);
        if (at + size > stream.size()) break;
        frames.emplace_back(reinterpret_cast<const char*>(stream.data() + at), static_cast<qsizetype>(size));
        at += size;
    }
    return frames;
}

// The twelve bits after the three header bytes.
inline int rtcm3Type(const QByteArray& frame) {
    return (static_cast<std::uint8_t>(frame[3]) << 4) | (static_cast<std::uint8_t>(frame[4]) >> 4);
}

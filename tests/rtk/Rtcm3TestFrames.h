// Test-side RTCM 3 frames, written from RTCM 10403 and independent of the decoder under test:
// a bit writer, a bitwise CRC-24Q, message builders, and a frame splitter for recorded streams.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtktest {

class BitWriter {
public:
    // Appends the low `width` bits of value, most significant first.
    BitWriter& put(std::uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (bits_ % 8));
            ++bits_;
        }
        return *this;
    }
    BitWriter& putSigned(std::int64_t value, int width) { return put(static_cast<std::uint64_t>(value), width); }
    // Zero bits up to `bytes` whole bytes.
    BitWriter& padTo(std::size_t bytes) {
        while (bytes_.size() < bytes || bits_ % 8 != 0) put(0, 1);
        return *this;
    }
    int bits() const { return bits_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    int bits_ = 0;
};

// Bit by bit, as RTCM 10403 defines it (polynomial 0x1864CFB, initial 0, no final inversion).
inline std::uint32_t bitwiseCrc24q(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 16;
        for (int k = 0; k < 8; ++k) {
            crc <<= 1;
            if (crc & 0x1000000u) crc ^= 0x1864CFBu;
        }
    }
    return crc & 0xFFFFFFu;
}

// 0xD3, 6 reserved zero bits, the 10-bit length, the message, the CRC.
inline std::vector<std::uint8_t> frame(const std::vector<std::uint8_t>& message) {
    // Room for the whole frame at once (growing it from the three header bytes trips GCC 12's
    // -Warray-bounds on the copy).
    std::vector<std::uint8_t> out;
    out.reserve(message.size() + 6);
    out.push_back(0xD3);
    out.push_back(static_cast<std::uint8_t>((message.size() >> 8) & 3u));
    out.push_back(static_cast<std::uint8_t>(message.size() & 0xFFu));
    out.insert(out.end(), message.begin(), message.end());
    const std::uint32_t crc = bitwiseCrc24q(out.data(), out.size());
    out.push_back(static_cast<std::uint8_t>(crc >> 16));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc));
    return out;
}

// A message of `bytes` bytes holding only its number and station (the rest zero).
inline std::vector<std::uint8_t> stationMessage(int type, int station, std::size_t bytes) {
    BitWriter w;
    w.put(type, 12).put(station, 12);
    return w.padTo(bytes).bytes();
}

// 1005 as RTCM 10403 lays it out: 152 bits = 19 bytes; `bytes` other than 19 pads or cuts.
inline std::vector<std::uint8_t> message1005(int station, std::size_t bytes = 19) {
    BitWriter w;
    w.put(1005, 12).put(station, 12).put(0, 6).put(1, 1).put(0, 1).put(0, 1).put(0, 1);
    w.putSigned(38692975138LL, 38).put(0, 1).put(0, 1).putSigned(34365713345LL, 38).put(0, 2);
    w.putSigned(37173693757LL, 38);
    const std::vector<std::uint8_t>& padded = w.padTo(bytes).bytes();
    return std::vector<std::uint8_t>(padded.begin(), padded.begin() + static_cast<std::ptrdiff_t>(bytes));
}

// 1007 with an n-character descriptor, or 1008 with an n-character descriptor and an
// m-character serial number; `extra` bytes of zeros behind.
inline std::vector<std::uint8_t> message1007(int station, int n, int extra = 0) {
    BitWriter w;
    w.put(1007, 12).put(station, 12).put(n, 8);
    for (int i = 0; i < n; ++i) w.put('A' + i % 26, 8);
    w.put(0, 8);  // setup ID
    return w.padTo(static_cast<std::size_t>(w.bits() / 8 + extra)).bytes();
}
inline std::vector<std::uint8_t> message1008(int station, int n, int m, int extra = 0) {
    BitWriter w;
    w.put(1008, 12).put(station, 12).put(n, 8);
    for (int i = 0; i < n; ++i) w.put('A' + i % 26, 8);
    w.put(0, 8).put(m, 8);
    for (int i = 0; i < m; ++i) w.put('0' + i % 10, 8);
    return w.padTo(static_cast<std::size_t>(w.bits() / 8 + extra)).bytes();
}

// GPS observation messages 1001..1004: header, then one block per satellite ID.
inline std::vector<std::uint8_t> gpsObservations(int type, int station, std::uint32_t towMs, bool sync,
                                                 const std::vector<int>& ids) {
    static constexpr int kBlockBits[4] = {58, 74, 101, 125};
    BitWriter w;
    w.put(type, 12).put(station, 12).put(towMs, 30).put(sync ? 1 : 0, 1).put(ids.size(), 5).put(0, 1).put(0, 3);
    for (const int id : ids) {
        w.put(id, 6).put(0, 1).put(12345678, 24).putSigned(-1234, 20).put(127, 7);
        int used = 58;
        if (type == 1002 || type == 1004) {
            w.put(70, 8).put(180, 8);  // ambiguity, L1 CNR
            used += 16;
        }
        if (type >= 1003) {
            w.put(0, 2).putSigned(55, 14).putSigned(-777, 20).put(127, 7);
            used += 43;
        }
        if (type == 1004) {
            w.put(160, 8);  // L2 CNR
            used += 8;
        }
        EXPECT_EQ(used, kBlockBits[type - 1001]);
    }
    return w.padTo(0).bytes();
}

// GLONASS observation messages 1009..1012.
inline std::vector<std::uint8_t> glonassObservations(int type, int station, std::uint32_t todMs, bool sync,
                                                     const std::vector<int>& slotIds) {
    static constexpr int kBlockBits[4] = {64, 79, 107, 130};
    BitWriter w;
    w.put(type, 12).put(station, 12).put(todMs, 27).put(sync ? 1 : 0, 1).put(slotIds.size(), 5).put(0, 1).put(0, 3);
    for (const int slot : slotIds) {
        w.put(slot, 6).put(0, 1).put(7, 5).put(1234567, 25).putSigned(-1234, 20).put(127, 7);
        int used = 64;
        if (type == 1010 || type == 1012) {
            w.put(30, 7).put(180, 8);  // ambiguity, L1 CNR
            used += 15;
        }
        if (type >= 1011) {
            w.put(0, 2).putSigned(55, 14).putSigned(-777, 20).put(127, 7);
            used += 43;
        }
        if (type == 1012) {
            w.put(160, 8);  // L2 CNR
            used += 8;
        }
        EXPECT_EQ(used, kBlockBits[type - 1009]);
    }
    return w.padTo(0).bytes();
}

struct RecordedFrame {
    std::size_t offset = 0;
    std::size_t size = 0;  // whole frame, header and CRC included
    int type = 0;
    int messageLength = 0;
};

// Every frame with a good CRC, rescanning byte by byte after a bad one.
inline std::vector<RecordedFrame> splitFrames(const std::vector<std::uint8_t>& data) {
    std::vector<RecordedFrame> frames;
    std::size_t i = 0;
    while (i + 6 <= data.size()) {
        if (data[i] != 0xD3) {
            ++i;
            continue;
        }
        const std::size_t length = (static_cast<std::size_t>(data[i + 1] & 3u) << 8) | data[i + 2];
        if (i + length + 6 > data.size()) {
            ++i;
            continue;
        }
        const std::uint32_t crc = (static_cast<std::uint32_t>(data[i + length + 3]) << 16) |
                                  (static_cast<std::uint32_t>(data[i + length + 4]) << 8) | data[i + length + 5];
        if (bitwiseCrc24q(&data[i], length + 3) != crc) {
            ++i;
            continue;
        }
        const int type = length >= 2 ? (data[i + 3] << 4) | (data[i + 4] >> 4) : -1;
        frames.push_back({i, length + 6, type, static_cast<int>(length)});
        i += length + 6;
    }
    return frames;
}

inline std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Marks an MSM frame as the last of its epoch (its multiple message bit cleared) and seals it
// with a new CRC.
inline void markLastOfEpoch(std::vector<std::uint8_t>& frame) {
    constexpr int kMultipleMessageBit = 24 + 12 + 12 + 30;
    frame[kMultipleMessageBit / 8] &= static_cast<std::uint8_t>(~(0x80u >> (kMultipleMessageBit % 8)));
    const std::uint32_t crc = bitwiseCrc24q(frame.data(), frame.size() - 3);
    frame[frame.size() - 3] = static_cast<std::uint8_t>(crc >> 16);
    frame[frame.size() - 2] = static_cast<std::uint8_t>(crc >> 8);
    frame[frame.size() - 1] = static_cast<std::uint8_t>(crc);
}

}  // namespace rtktest

// Reads big-endian bit fields of an RTCM message. A field that would run past the message's end
// reads as zero and marks the reader as overrun, so a short or lying message never reads beyond
// its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class BitReader {
public:
    BitReader(const std::uint8_t* bytes, std::size_t count) : bytes_(bytes), bits_(count * 8) {}

    std::uint64_t unsignedBits(int width) {
        if (width <= 0) return 0;
        if (position_ + static_cast<std::size_t>(width) > bits_) {
            overrun_ = true;
            position_ = bits_;
            return 0;
        }
        // A byte's worth of bits at a time.
        std::uint64_t value = 0;
        int remaining = width;
        while (remaining > 0) {
            const int free = 8 - static_cast<int>(position_ & 7);
            const int take = remaining < free ? remaining : free;
            const unsigned part = (bytes_[position_ >> 3] >> (free - take)) & ((1u << take) - 1u);
            value = (value << take) | part;
            position_ += static_cast<std::size_t>(take);
            remaining -= take;
        }
        return value;
    }

    // Two's complement field.
    std::int64_t signedBits(int width) {
        const std::uint64_t value = unsignedBits(width);
        if (width <= 0 || width >= 64) return static_cast<std::int64_t>(value);
        const std::uint64_t sign = 1ull << (width - 1);
        return static_cast<std::int64_t>(value ^ sign) - static_cast<std::int64_t>(sign);
    }

    void skip(int width) {
        if (width <= 0) return;
        if (position_ + static_cast<std::size_t>(width) > bits_) {
            overrun_ = true;
            position_ = bits_;
            return;
        }
        position_ += static_cast<std::size_t>(width);
    }

    bool overrun() const { return overrun_; }
    std::size_t position() const { return position_; }

private:
    const std::uint8_t* bytes_;
    std::size_t bits_;
    std::size_t position_ = 0;
    bool overrun_ = false;
};

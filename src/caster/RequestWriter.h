// Composes a request into a fixed buffer, piece by piece, never writing beyond its capacity and
// remembering whether everything fitted.
#pragma once

#include "caster/EncodeCredentials.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

class RequestWriter {
public:
    // Zero-fills the buffer first, so a request that fits is followed by zero bytes.
    RequestWriter(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {
        std::memset(buffer_, 0, capacity_);
    }

    void put(std::string_view text) {
        if (!fits(text.size())) return;
        std::memcpy(buffer_ + length_, text.data(), text.size());
        length_ += text.size();
    }

    // The encoder ends its output with a zero byte, which the next piece overwrites; credentials
    // are always followed by a line end, so asking room for that zero refuses nothing that fits.
    void putCredentials(std::string_view user, std::string_view password) {
        const auto count = static_cast<std::size_t>(encodedCredentialsLength(user, password));
        if (!fits(count + 1)) return;
        encodeCredentials(buffer_ + length_, count + 1, user, password);
        length_ += count;
    }

    // The request's length, or 0 when a piece did not fit (the buffer is then all zero).
    std::uint16_t finish() {
        if (overflow_ || length_ > std::numeric_limits<std::uint16_t>::max()) {
            std::memset(buffer_, 0, capacity_);
            return 0;
        }
        return static_cast<std::uint16_t>(length_);
    }

private:
    bool fits(std::size_t count) {
        if (overflow_ || count > capacity_ - length_) overflow_ = true;
        return !overflow_;
    }

    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool overflow_ = false;
};

// Cuts a fuzzer's input into the pieces a harness feeds: chunks whose sizes come from the
// input itself, so the fuzzer explores chunk boundaries as well as contents.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Calls feed(bytes, count) for successive chunks of 0..maxChunk bytes. Each chunk is preceded
// in the input by one byte that sets its size.
template <class Feed>
void ForEachChunk(const std::uint8_t* data, std::size_t size, std::size_t maxChunk, Feed feed) {
    std::size_t at = 0;
    while (at < size) {
        const std::size_t wanted = data[at++] * (maxChunk + 1) / 256;
        const std::size_t count = std::min(wanted, size - at);
        feed(data + at, static_cast<int>(count));
        at += count;
    }
}

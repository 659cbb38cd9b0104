// The NTRIP 2 chunked transfer decoder on arbitrary bytes in arbitrary pieces: it never gives out
// more body than it was given, and once corrupt or finished it stays so.
#include "FuzzInput.h"
#include "caster/ChunkedDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ChunkedDecoder decoder;
    std::string body;
    std::size_t given = 0;
    ChunkedDecoder::State last = ChunkedDecoder::State::Reading;
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        given += static_cast<std::size_t>(count);
        const ChunkedDecoder::State state = decoder.feed(bytes, static_cast<std::size_t>(count), body);
        if (last != ChunkedDecoder::State::Reading && state != last) std::abort();
        last = state;
        if (body.size() > given) std::abort();
    });
    return 0;
}

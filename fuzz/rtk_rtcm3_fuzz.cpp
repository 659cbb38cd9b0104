// RTCM 3 frames with arbitrary bodies but a correct CRC-24Q, so the fuzzer reaches the message
// decoders behind the frame check. The input is cut into bodies (a length byte pair, then the
// body); each becomes one frame, several frames make the chunk.
#include "RtkHarness.h"
#include "rtcm/Crc24q.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RtkHarness rtk;

    std::uint8_t chunk[256] = {};
    int filled = 0;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t wanted = ((data[at] << 8) | data[at + 1]) & 0x3FF;
        at += 2;
        const std::size_t length = std::min({wanted, size - at, static_cast<std::size_t>(256 - 6)});
        if (filled + static_cast<int>(length) + 6 > 256) break;
        std::uint8_t* frame = chunk + filled;
        frame[0] = 0xD3;
        frame[1] = static_cast<std::uint8_t>(length >> 8);
        frame[2] = static_cast<std::uint8_t>(length);
        std::copy(data + at, data + at + length, frame + 3);
        const std::uint32_t crc = crc24q(frame, length + 3);
        frame[3 + length] = static_cast<std::uint8_t>(crc >> 16);
        frame[4 + length] = static_cast<std::uint8_t>(crc >> 8);
        frame[5 + length] = static_cast<std::uint8_t>(crc);
        filled += static_cast<int>(length) + 6;
        at += length;
    }
    rtk.handler.handleChunk({chunk, static_cast<std::size_t>(filled)});
    if (rtk.received.shown != static_cast<std::uint64_t>(filled)) std::abort();
    return 0;
}

// The BINR frame reader on arbitrary streams: never past its buffer, and every completed frame's
// fields decodable.
#include "binr/BinrFrameReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static BinrFrameReader reader;
    reader.Reset();
    for (std::size_t i = 0; i < size; ++i) {
        const int result = reader.PushByte(data[i]);
        if (reader.count > BinrFrameReader::kBufferSize) std::abort();
        if (result > 0) reader.DecodeFields();
    }
    return 0;
}

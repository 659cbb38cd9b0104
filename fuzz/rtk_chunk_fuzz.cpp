// The RTK chunk handler on arbitrary chunks of 0..256 bytes: every mark it makes is one the page
// can show, it counts every byte it was given, and nothing is read or written outside its
// buffers.
#include "FuzzInput.h"
#include "RtkHarness.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RtkHarness rtk;
    std::uint64_t fed = 0;
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        std::uint8_t work[256] = {};
        std::copy(bytes, bytes + count, work);
        rtk.handler.handleChunk({work, static_cast<std::size_t>(count)});
        fed += static_cast<std::uint64_t>(count);
    });
    if (rtk.received.shown != fed) std::abort();
    return 0;
}

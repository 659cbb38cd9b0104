// The RTK chunk handler on arbitrary chunks of 0..256 bytes: every mark it makes is one the page
// can show, it counts every byte it was given, and nothing is read or written outside its
// buffers.
#include "CheckedRtkPage.h"
#include "support/RecordingReceivedBytes.h"
#include "DroppedLog.h"
#include "FuzzInput.h"
#include "caster/CaptureFiles.h"
#include "rtk/RtkChunkHandler.h"
#include "support/ManualClock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckedRtkPage page;
    RecordingReceivedBytes received;
    DroppedLog log;
    ManualClock clock;
    // The capture files are not under test, and writing one per chunk would cost more than the
    // decoders: as during a playback, nothing is captured.
    CaptureFiles captures;
    captures.playFrom("fuzz input");
    RtkChunkHandler handler(page, received, log, clock, captures);
    std::uint64_t fed = 0;
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        std::uint8_t work[256] = {};
        std::copy(bytes, bytes + count, work);
        handler.handleChunk({work, static_cast<std::size_t>(count)});
        fed += static_cast<std::uint64_t>(count);
    });
    if (received.shown != fed) std::abort();
    return 0;
}

// The RTK chunk handler on arbitrary chunks of 0..256 bytes: every indicator it lights is on its
// grid and nothing is read or written outside its buffers.
#include "FuzzControls.h"
#include "FuzzInput.h"
#include "app/ReceivedBytesLabel.h"
#include "app/RtkPageControls.h"
#include "caster/CaptureFiles.h"
#include "rtk/RtkChunkHandler.h"
#include "support/ManualClock.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = CaptureFolder("bench-fuzz-rtk", "rtk1.dat");
    FuzzControls controls;
    ManualClock clock;
    CaptureFiles captures(folder);
    RtkPageControls page(controls);
    ReceivedBytesLabel received(controls, "RTKReceivedBytesCounterLabel");
    RtkChunkHandler handler(page, received, controls, clock, captures);
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        std::uint8_t work[256] = {};
        std::copy(bytes, bytes + count, work);
        handler.handleChunk({work, static_cast<std::size_t>(count)});
    });
    return 0;
}

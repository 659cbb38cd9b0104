// The DGPS decoder behind the DIFF chunk handler, fed in chunks of 0..256 bytes: its lists stay
// within their arrays, every satellite it lights is one the page has, and it counts every byte it
// was given.
#include "CheckedDiffView.h"
#include "DroppedLog.h"
#include "FuzzInput.h"
#include "stream/CaptureFiles.h"
#include "dgps/DiffDisplay.h"
#include "support/ManualClock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckedDiffView view;
    DroppedLog log;
    ManualClock clock;
    // The capture files are not under test, and writing one per chunk would cost more than the
    // decoders: as during a playback, nothing is captured.
    CaptureFiles captures;
    captures.playFrom("fuzz input");
    DiffTimes times;
    DgpsDecoder decoder;
    initDgpsDecoder(decoder);
    DiffDisplay display(view, log, clock, captures, times, decoder);
    std::uint64_t fed = 0;
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        display.handleChunk({bytes, static_cast<std::size_t>(count)});
        fed += static_cast<std::uint64_t>(count);
        if (decoder.gpsCount > DgpsDecoder::kListSize || decoder.glonassCount > DgpsDecoder::kListSize) std::abort();
    });
    if (view.received != fed) std::abort();
    return 0;
}

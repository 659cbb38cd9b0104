// The DGPS decoder behind the DIFF chunk handler, fed in chunks of 0..256 bytes: its lists stay
// within their arrays and every indicator it lights is on its grid.
#include "FuzzControls.h"
#include "FuzzInput.h"
#include "app/DiffControls.h"
#include "caster/CaptureFiles.h"
#include "dgps/DiffDisplay.h"
#include "support/ManualClock.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = CaptureFolder("bench-fuzz-dgps", "rtcm1.dat");
    FuzzControls controls;
    ManualClock clock;
    CaptureFiles captures(folder);
    DiffTimes times;
    DiffControls view(controls);
    DgpsDecoder decoder;
    initDgpsDecoder(decoder);
    DiffDisplay display(view, controls, clock, captures, times, decoder);
    ForEachChunk(data, size, 256, [&](const std::uint8_t* bytes, int count) {
        display.handleChunk({bytes, static_cast<std::size_t>(count)});
        if (decoder.gpsCount > DgpsDecoder::kListSize || decoder.glonassCount > DgpsDecoder::kListSize) std::abort();
    });
    return 0;
}

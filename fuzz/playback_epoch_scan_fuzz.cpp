// The playback's epoch scan on an arbitrary recording: scanned in slices whose size the first
// byte sets, it finds exactly the epochs of a scan in one pass; epochs start inside the
// recording in increasing order, their times never run back, and the pace hands out the
// recording in order.
#include "playback/EpochScan.h"
#include "playback/PlaybackPacer.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<std::uint8_t> recording(data + 1, data + size);
    EpochScan whole(recording);
    if (!whole.advance(recording.size())) std::abort();
    EpochScan sliced(recording);
    const std::size_t slice = 1 + data[0] * 8u;
    while (!sliced.advance(slice)) {}
    const auto& steps = whole.steps();
    if (sliced.steps().size() != steps.size()) std::abort();
    for (std::size_t n = 0; n < steps.size(); ++n) {
        if (sliced.steps()[n].offset != steps[n].offset || sliced.steps()[n].at != steps[n].at) std::abort();
        if (steps[n].offset >= recording.size()) std::abort();
        if (n > 0 && (steps[n].offset <= steps[n - 1].offset || steps[n].at < steps[n - 1].at)) std::abort();
    }
    const PlaybackPacer pacer(recording.size(), PlaybackPacer::Pace::RecordingRate, 1000, steps);
    std::size_t due = 0;
    for (const EpochScan::Step& step : steps) {
        for (const auto at :
             {step.at - std::chrono::milliseconds(1), step.at, step.at + std::chrono::milliseconds(1)}) {
            const std::size_t now = pacer.dueAfter(at);
            if (now < due || now > recording.size()) std::abort();
            due = now;
        }
    }
    return 0;
}

// The RTK monitor's two readers over the recorded streams, in bytes per second: each as the chunk
// handler runs it, in 256-byte chunks, the display going to controls that do nothing (the
// window's cost is not the decoder's).
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3.h"
#include "rtk/RtkDecoder.h"
#include "app/RtkPageControls.h"
#include "rtk/RtkDisplay.h"
#include "support/SharedData.h"

#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Setters discard their argument and getters return fixed neutral answers: empty text, false, a
// count of 0, or -1 for an index. Nothing written can be read back, so code that sets a text and
// then asks for it gets an empty string.
class NullControls final : public ControlsByName {
public:
    void setEnabled(std::string_view, bool) override {}
    bool isEnabled(std::string_view) const override { return false; }
    void setChecked(std::string_view, bool) override {}
    bool isChecked(std::string_view) const override { return false; }
    std::string text(std::string_view) const override { return {}; }
    void setText(std::string_view, std::string_view) override {}
    int itemIndex(std::string_view) const override { return -1; }
    void setItemIndex(std::string_view, int) override {}
    void addItem(std::string_view, std::string_view) override {}
    int findItem(std::string_view, std::string_view) const override { return -1; }
    void removeItem(std::string_view, int) override {}
    void clearItems(std::string_view) override {}
    int itemCount(std::string_view) const override { return 0; }
    std::string itemText(std::string_view, int) const override { return {}; }
    bool isItemSelected(std::string_view, int) const override { return false; }
    void setPosition(std::string_view, int) override {}
    void setMaximum(std::string_view, int) override {}
    void showPage(std::string_view) override {}
    void startTimer(std::string_view) override {}
    void stopTimer(std::string_view) override {}
    bool isTimerActive(std::string_view) const override { return false; }
    void appendLog(std::string_view) override {}
    void clearLog() override {}
    void deleteLastLogLine() override {}
};

// Bit flags tested with & in runPasses; kBoth is 1 | 2, so it selects both readers.
enum Pass { kRtcm2 = 1, kRtcm3 = 2, kBoth = 3 };

// Times the readers chosen by passes over one file. Both work on the same decoder: rtcm2 is handed
// it with each byte, while rtcm3 is bound to it at construction.
void runPasses(benchmark::State& state, const std::string& file, int passes) {
    const std::filesystem::path path = sharedDataFile(file);
    if (path.empty()) {
        state.SkipWithError(("recorded stream " + file + " missing from tests/data").c_str());
        return;
    }
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    NullControls controls;
    RtkPageControls page(controls);
    RtkDisplay display(page, controls);
    SystemClock clock;
    RtkDecoder decoder;
    // The decoder holds plain pointers to these locals, which are declared before it and therefore
    // outlive it.
    decoder.display = &display;
    decoder.clock = &clock;
    Rtcm2Reader rtcm2;
    Rtcm3Reader rtcm3(decoder);
    for (auto _ : state) {
        // Decoder and readers are reset together so that no partial message or decoded state from
        // the end of the file reaches the next iteration. The resets fall inside the timed region.
        rtkDecoderReset(decoder);
        rtcm2.reset();
        rtcm3.reset();
        for (std::size_t at = 0; at < bytes.size(); at += 256) {
            // The last chunk may be short: with 1000 bytes the chunks start at 0, 256, 512 and
            // 768, and the last ends at 1000 with 232 bytes.
            const std::size_t end = std::min(at + 256, bytes.size());
            // With both flags set, the RTCM 2 reader goes through the whole chunk before the RTCM
            // 3 reader sees it, so the two alternate chunk by chunk.
            if (passes & kRtcm2)
                for (std::size_t i = at; i < end; ++i) rtcm2.feed(decoder, bytes[i]);
            if (passes & kRtcm3) rtcm3.feed(std::span<const std::uint8_t>(bytes.data() + at, end - at));
        }
        benchmark::DoNotOptimize(decoder);
    }
    // Each byte counts once per iteration even when both readers take it, so the rate for kBoth is
    // that of the stream through the pair.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

const std::string kBend = "rtcm2_bend_types1-3-18-19-22-23-24.rtcm2";
const std::string kNaujoks = "rtcm2_naujoks_types1-3-14-16-31.rtcm2";
const std::string kTestglo = "rtcm3_testglo_1004-1012-1005-1019-1020.rtcm3";
const std::string kMsm7 = "rtcm3_msm7_GMSD7_first190k.rtcm3";

BENCHMARK_CAPTURE(runPasses, rtcm2_pass_bend, kBend, kRtcm2);
BENCHMARK_CAPTURE(runPasses, rtcm2_pass_naujoks, kNaujoks, kRtcm2);
// Runs the RTCM 2 reader over an RTCM 3 recording, which shows what that reader costs on a stream
// in the other format.
BENCHMARK_CAPTURE(runPasses, rtcm2_pass_testglo, kTestglo, kRtcm2);
BENCHMARK_CAPTURE(runPasses, rtcm3_pass_testglo, kTestglo, kRtcm3);
BENCHMARK_CAPTURE(runPasses, rtcm3_pass_msm7, kMsm7, kRtcm3);
BENCHMARK_CAPTURE(runPasses, both_passes_bend, kBend, kBoth);
BENCHMARK_CAPTURE(runPasses, both_passes_testglo, kTestglo, kBoth);

}  // namespace

BENCHMARK_MAIN();

/*
 * Runs each chunk through the decoder, then shows whatever its two lists hold, even if this chunk
 * completed no message, and captures the raw bytes last.
 */
#include "dgps/DiffDisplay.h"

#include <string>

DiffDisplay::DiffDisplay(DiffView& view, OperatorLogView& log, const Clock& clock, CaptureFiles& captures,
                         DiffTimes& times, DgpsDecoder& decoder)
    : view_(view), log_(log), clock_(clock), captures_(captures), times_(times), decoder_(decoder) {}

void DiffDisplay::handleChunk(std::span<const std::uint8_t> chunk) {
    // The results are not needed, as the lists stay in the decoder; of two GPS messages in one
    // chunk only the later list is seen.
    for (const std::uint8_t byte : chunk) feedDgpsByte(decoder_, byte);

    const DateTime now = clock_.localNow();
    for (int i = 0; i < decoder_.gpsCount; ++i) {
        const int n = decoder_.gps[i].satelliteId;
        if (n < 1 || n > DiffView::kGpsSatellites) continue;
        view_.setGpsLit(n, true);
        log_.appendLog("rtcm 2.0: type=1_9 ; sat=" + std::to_string(n));
        times_.gps[n] = now;
    }
    for (int i = 0; i < decoder_.glonassCount; ++i) {
        const int n = decoder_.glonass[i].satelliteId;
        if (n < 1 || n > DiffView::kGlonassSatellites) continue;
        view_.setGlonassLit(n, true);
        log_.appendLog("rtcm 2.0: type=31_34 ; sat=" + std::to_string(n));
        times_.glonass[n] = now;
    }

    const int count = static_cast<int>(chunk.size());
    // Bytes count as received only when AppendCapture reports success.
    if (captures_.AppendCapture(captures_.diff, chunk.data(), count)) received_.add(chunk.size());
}

// Only the indicators change; the stored times and the decoder's lists stay.
void DiffDisplay::resetAtConnect() {
    for (int n = 1; n <= DiffView::kGpsSatellites; ++n) view_.setGpsLit(n, false);
    for (int n = 1; n <= DiffView::kGlonassSatellites; ++n) view_.setGlonassLit(n, false);
}

void DiffDisplay::resetAfterConnect() { received_.reset(); }

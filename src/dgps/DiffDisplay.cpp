#include "dgps/DiffDisplay.h"

#include "platform/Counters.h"
#include "platform/IndicatorGrid.h"

#include <string>

DiffDisplay::DiffDisplay(ControlsByName& controls, const Clock& clock, CaptureFiles& captures, DiffTimes& times,
                         DgpsDecoder& decoder)
    : controls_(controls), clock_(clock), captures_(captures), times_(times), decoder_(decoder) {}

void DiffDisplay::HandleDiffChunk(const std::uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) FeedDgpsByte(decoder_, bytes[i]);

    const DateTime now = clock_.localNow();
    for (int i = 0; i < decoder_.gpsCount; ++i) {
        const int n = decoder_.gps[i].satelliteId;
        if (n < 1 || n > 32) continue;
        const std::string number = std::to_string(n);
        controls_.setEnabled(IndicatorName("GPSDIFF", n), true);
        controls_.appendLog("rtcm 2.0: type=1_9 ; sat=" + number);
        times_.gps[n] = now;
    }
    for (int i = 0; i < decoder_.glonassCount; ++i) {
        const int n = decoder_.glonass[i].satelliteId;
        if (n < 1 || n > 24) continue;
        const std::string number = std::to_string(n);
        controls_.setEnabled(IndicatorName("GLONASSDIFF", n), true);
        controls_.appendLog("rtcm 2.0: type=31_34 ; sat=" + number);
        times_.glonass[n] = now;
    }

    if (captures_.AppendCapture(captures_.diff, bytes, count))
        AdvanceCounter(controls_, "DIFFReceivedBytesCounterLabel", count);
}

void DiffDisplay::ResetIndicators() {
    DimIndicators(controls_, "GPSDIFF", 1, 32);
    DimIndicators(controls_, "GLONASSDIFF", 1, 24);
}

void DiffDisplay::ResetCounter() { controls_.setText("DIFFReceivedBytesCounterLabel", "0"); }

#include "rtk/RtkChunkHandler.h"

#include "caster/CaptureFiles.h"
#include "platform/Counters.h"
#include "platform/IndicatorGrid.h"
#include "platform/LogHexDump.h"
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3.h"

RtkChunkHandler::RtkChunkHandler(ControlsByName& controls, const Clock& clock, CaptureFiles& captures,
                                 RtkDecoder& decoder)
    : controls_(controls), clock_(clock), captures_(captures), decoder_(decoder), display_(controls) {}

void RtkChunkHandler::handleChunk(std::span<const std::uint8_t> chunk) {
    const std::uint8_t* bytes = chunk.data();
    int count = bytes ? static_cast<int>(chunk.size()) : 0;
    decoder_.display = &display_;
    decoder_.clock = &clock_;
    if (rtk_decoder_reset(decoder_)) {
        for (int i = 0; i < count; ++i) rtcm2_feed_byte(decoder_, bytes[i]);
        // No reset between the passes: the RTCM 3 reader starts with the frame fields the RTCM 2
        // reader left, so an RTCM 2 message cut by the chunk end swallows the first RTCM 3 bytes.
        for (int i = 0; i < count; ++i) rtcm3_feed_byte(decoder_, bytes[i]);
    }
    rtk_decoder_release(decoder_);
    if (captures_.AppendCapture(captures_.rtk, bytes, count))
        AdvanceCounter(controls_, "RTKReceivedBytesCounterLabel", count);
    LogHexDump(controls_, bytes, count);
}

void RtkChunkHandler::resetAtConnect() {
    DimIndicators(controls_, "GPSRTK", 1, 32);
    DimIndicators(controls_, "GLONASSRTK", 1, 24);
    DimIndicators(controls_, "RTKMessage", 1001, 1012);
    for (const char* box : {"GPSL1CheckBox", "GPSL2CheckBox", "GLONASSL1CheckBox", "GLONASSL2CheckBox"})
        controls_.setChecked(box, false);
    for (const int type : {3, 18, 19, 23, 24}) controls_.setEnabled(IndicatorName("RTCM2Type", type), false);
}

void RtkChunkHandler::resetAfterConnect() { controls_.setText("RTKReceivedBytesCounterLabel", "0"); }

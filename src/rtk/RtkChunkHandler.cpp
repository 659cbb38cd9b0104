/*
 * Runs each chunk through both readers, which share one decoder, then captures, counts and logs
 * it. A restart resets decoder and readers together, so no half-read message meets a fresh epoch.
 */
#include "rtk/RtkChunkHandler.h"

#include "stream/CaptureFiles.h"
#include "platform/LogHexDump.h"

RtkChunkHandler::RtkChunkHandler(RtkPageView& page, ReceivedBytesView& received, OperatorLogView& log,
                                 const Clock& clock, CaptureFiles& captures)
    : page_(page), received_(received), log_(log), captures_(captures), display_(page, log) {
    // Points at this object's own member, so a copied handler's decoder would light the original's
    // display.
    decoder_.display = &display_;
    decoder_.clock = &clock;
}

void RtkChunkHandler::handleChunk(std::span<const std::uint8_t> chunk) {
    const std::uint8_t* bytes = chunk.data();
    const int count = bytes ? static_cast<int>(chunk.size()) : 0;
    for (int i = 0; i < count; ++i) rtcm2_.feed(decoder_, bytes[i]);
    rtcm3_.feed(chunk.first(static_cast<std::size_t>(count)));
    // Only bytes the capture accepted are counted; during a playback it accepts them without
    // writing.
    if (captures_.AppendCapture(captures_.rtk, bytes, count)) received_.add(static_cast<std::size_t>(count));
    logHexDump(log_, bytes, count);
}

void RtkChunkHandler::resetAtConnect() {
    page_.darkenAll();
    restartReading();
}

void RtkChunkHandler::restartReading() {
    rtkDecoderReset(decoder_);
    rtcm2_.reset();
    rtcm3_.reset();
}

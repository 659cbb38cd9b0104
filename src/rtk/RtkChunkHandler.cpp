#include "rtk/RtkChunkHandler.h"

#include "caster/CaptureFiles.h"
#include "platform/LogHexDump.h"
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3.h"

RtkChunkHandler::RtkChunkHandler(RtkPageView& page, ReceivedBytesView& received, OperatorLogView& log,
                                 const Clock& clock, CaptureFiles& captures, RtkDecoder& decoder)
    : page_(page),
      received_(received),
      log_(log),
      clock_(clock),
      captures_(captures),
      decoder_(decoder),
      display_(page, log) {}

void RtkChunkHandler::handleChunk(std::span<const std::uint8_t> chunk) {
    const std::uint8_t* bytes = chunk.data();
    int count = bytes ? static_cast<int>(chunk.size()) : 0;
    decoder_.display = &display_;
    decoder_.clock = &clock_;
    if (rtkDecoderReset(decoder_)) {
        for (int i = 0; i < count; ++i) rtcm2FeedByte(decoder_, bytes[i]);
        // No reset between the passes: the RTCM 3 reader starts with the frame fields the RTCM 2
        // reader left, so an RTCM 2 message cut by the chunk end swallows the first RTCM 3 bytes.
        for (int i = 0; i < count; ++i) rtcm3FeedByte(decoder_, bytes[i]);
    }
    rtkDecoderRelease(decoder_);
    if (captures_.AppendCapture(captures_.rtk, bytes, count)) received_.addReceivedBytes(count);
    logHexDump(log_, bytes, count);
}

// The RTK mode's chunk handler: each chunk from the caster is read by the RTCM 2 and then the
// RTCM 3 reader, appended to the rtk capture file and logged as a hex dump. The readers keep a
// message that one chunk begins for the next to complete, and the decoder keeps the station and
// the epoch, until the next connect or change of stream mode.
#pragma once

#include "stream/StreamPage.h"
#include "platform/OperatorLogView.h"
#include "platform/ReceivedBytesCount.h"
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3.h"
#include "rtk/RtkDecoder.h"
#include "rtk/RtkDisplay.h"
#include "rtk/RtkPageView.h"

#include <cstdint>
#include <span>

class CaptureFiles;
class Clock;

class RtkChunkHandler : public StreamPage {
public:
    // All five outlive the handler.
    RtkChunkHandler(RtkPageView& page, ReceivedBytesView& received, OperatorLogView& log, const Clock& clock,
                    CaptureFiles& captures);
    RtkChunkHandler(const RtkChunkHandler&) = delete;
    RtkChunkHandler& operator=(const RtkChunkHandler&) = delete;

    void handleChunk(std::span<const std::uint8_t> chunk) override;
    // At an operator connect: the RTK page's satellites, messages, signals and RTCM 2 types dark,
    // and the readers start afresh.
    void resetAtConnect() override;
    // After a successful connect: the received-bytes counter back to "0".
    void resetAfterConnect() override { received_.reset(); }
    // The stream goes on from elsewhere (another mode had it): nothing begun before is completed.
    void restartReading() override;

    // What the decoder has learnt so far.
    const RtkDecoder& decoder() const { return decoder_; }
    // The bytes received and captured since the last successful connect.
    std::uint64_t receivedBytes() const { return received_.total(); }

private:
    RtkPageView& page_;
    ReceivedBytesCount received_;
    OperatorLogView& log_;
    CaptureFiles& captures_;
    RtkDisplay display_;
    RtkDecoder decoder_;
    Rtcm2Reader rtcm2_;
    Rtcm3Reader rtcm3_{decoder_};
};

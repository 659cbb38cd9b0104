// The RTK mode's chunk handler: each chunk from the caster is decoded by the RTCM 2
// and then the RTCM 3 reader, appended to the rtk capture file and logged as a hex dump.
#pragma once

#include "caster/StreamPage.h"
#include "platform/OperatorLogView.h"
#include "platform/ReceivedBytesView.h"
#include "rtk/RtkDecoder.h"
#include "rtk/RtkDisplay.h"
#include "rtk/RtkPageView.h"

#include <cstdint>
#include <span>

class CaptureFiles;
class Clock;

class RtkChunkHandler : public StreamPage {
public:
    // All six outlive the handler. The handler points the decoder at its display and clock.
    RtkChunkHandler(RtkPageView& page, ReceivedBytesView& received, OperatorLogView& log, const Clock& clock,
                    CaptureFiles& captures, RtkDecoder& decoder);

    void handleChunk(std::span<const std::uint8_t> chunk) override;
    // At an operator connect: the RTK page's satellites, messages, signals and RTCM 2 types dark.
    void resetAtConnect() override { page_.darkenAll(); }
    // After a successful connect: the received-bytes counter back to "0".
    void resetAfterConnect() override { received_.resetReceivedBytes(); }

private:
    RtkPageView& page_;
    ReceivedBytesView& received_;
    OperatorLogView& log_;
    const Clock& clock_;
    CaptureFiles& captures_;
    RtkDecoder& decoder_;
    RtkDisplay display_;
};

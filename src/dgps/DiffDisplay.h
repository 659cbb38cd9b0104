// The DIFF stream display: the DIFF mode's page. It feeds each chunk to the DGPS decoder,
// lights, logs and time-stamps the satellites of the decoder's two lists, and records the chunk
// in the rtcm capture file with the received-bytes counter.
#pragma once

#include "stream/CaptureFiles.h"
#include "stream/StreamPage.h"
#include "dgps/DgpsDecoder.h"
#include "dgps/DiffTimes.h"
#include "dgps/DiffView.h"
#include "platform/Clock.h"
#include "platform/OperatorLogView.h"
#include "platform/ReceivedBytesCount.h"

#include <cstdint>
#include <span>

class DiffDisplay : public StreamPage {
public:
    // All outlive the display.
    DiffDisplay(DiffView& view, OperatorLogView& log, const Clock& clock, CaptureFiles& captures, DiffTimes& times,
                DgpsDecoder& decoder);

    // Every DIFF chunk without "SOURCETABLE 200 OK".
    void handleChunk(std::span<const std::uint8_t> chunk) override;
    // At an operator connect: every satellite of the DIFF page dark.
    void resetAtConnect() override;
    // After a successful connect: the received-bytes counter back to "0".
    void resetAfterConnect() override;

    // The bytes received and captured since the last successful connect.
    std::uint64_t receivedBytes() const { return received_.total(); }

private:
    DiffView& view_;
    OperatorLogView& log_;
    const Clock& clock_;
    CaptureFiles& captures_;
    DiffTimes& times_;
    DgpsDecoder& decoder_;
    ReceivedBytesCount received_{view_};
};

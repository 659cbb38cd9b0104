// The DIFF stream display: the DIFF mode's chunk handler. It feeds each chunk to the DGPS
// decoder, lights, logs and time-stamps the satellites of the decoder's two lists, and records
// the chunk in the rtcm capture file with the received-bytes counter.
#pragma once

#include "caster/CaptureFiles.h"
#include "caster/DiffTimes.h"
#include "dgps/DgpsDecoder.h"
#include "platform/Clock.h"
#include "platform/ControlsByName.h"

#include <cstdint>

class DiffDisplay {
public:
    DiffDisplay(ControlsByName& controls, const Clock& clock, CaptureFiles& captures, DiffTimes& times,
                DgpsDecoder& decoder);

    // The dispatcher's call for every DIFF chunk without "SOURCETABLE 200 OK": the work buffer
    // and the chunk's count (0..256).
    void HandleDiffChunk(const std::uint8_t* bytes, int count);
    // At an operator connect: every satellite of the DIFF page dark.
    void ResetIndicators();
    // After a successful connect: the received-bytes counter back to "0".
    void ResetCounter();

private:
    ControlsByName& controls_;
    const Clock& clock_;
    CaptureFiles& captures_;
    DiffTimes& times_;
    DgpsDecoder& decoder_;
};

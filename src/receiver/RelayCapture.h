// The capture file that a relay without a window sends, for a run that may last for days. It
// never grows without end: once the relay has sent every byte of the file and the file has
// reached the bound, the file is removed and the next bytes received start a fresh one, the
// relay's position back at 0. A file with unsent bytes is never touched, so a receiver that lags
// loses nothing: the file then grows past the bound until the receiver has caught up. The bytes
// relayed from removed files are kept as a total, so the run can say how much it sent in all.
#pragma once

#include "stream/CaptureFiles.h"
#include "receiver/CorrectionRelay.h"

#include <cstdint>

class RelayCapture {
public:
    // `captures` and `relay` outlive this; `file` is the stream the relay sends.
    RelayCapture(CaptureFiles& captures, CaptureFile& file, CorrectionRelay& relay, std::uint64_t bound);

    // After every relay tick: starts a fresh file when the current one is sent and at the bound.
    void afterTick();
    // Bytes relayed in all: from the files already removed and from the current one.
    std::uint64_t relayed() const { return relayedBefore_ + relay_.position(); }

private:
    CaptureFiles& captures_;
    CaptureFile& file_;
    CorrectionRelay& relay_;
    std::uint64_t bound_;
    std::uint64_t relayedBefore_ = 0;
};

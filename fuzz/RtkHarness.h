// The RTK chunk handler as the RTK harnesses drive it: a page that checks every mark, a log that
// drops its lines and a byte counter to compare with what was fed. The capture files are not
// under test, and writing one per chunk would cost more than the decoders: as during a playback,
// nothing is captured.
#pragma once

#include "CheckedRtkPage.h"
#include "DroppedLog.h"
#include "stream/CaptureFiles.h"
#include "rtk/RtkChunkHandler.h"
#include "support/ManualClock.h"
#include "support/RecordingReceivedBytes.h"

struct RtkHarness {
    RtkHarness() { captures.playFrom("fuzz input"); }

    CheckedRtkPage page;
    RecordingReceivedBytes received;
    DroppedLog log;
    ManualClock clock;
    CaptureFiles captures;
    RtkChunkHandler handler{page, received, log, clock, captures};
};

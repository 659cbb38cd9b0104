// A receiver under test as the Assisted page drives it: the receiver unit (frame reader, fix
// monitor, assisted transfer) over a real port, with recording fakes of the port's controls, the
// Assisted page, the log and the prompt, on a manual clock whose scheduler runs the fix monitor's
// polls only when a test says so.
#pragma once

#include "assist/AssistStore.h"
#include "assist/AssistedReceiver.h"
#include "receiver/ReceiverPort.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/RecordingAssistedPage.h"
#include "support/RecordingLog.h"
#include "support/RecordingPortView.h"
#include "support/RecordingPrompt.h"

#include <string>
#include <vector>

struct RecordedReceiver {
    // Opens the port on `device`; whether it opened.
    bool open(const std::string& device) {
        portView.port = device;
        port.OpenPort();
        return port.IsPortOpen();
    }
    // Why the port did not open, as its message box said.
    std::string openFailure() const { return prompt.messages.empty() ? "" : prompt.messages.back(); }

    RecordingLog log;
    RecordingPrompt prompt;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingPortView portView;
    ReceiverPort port{portView, log, prompt, [] { return std::vector<std::string>{}; }};
    AssistStore store;
    RecordingAssistedPage page;
    AssistedReceiver unit{port, page, page, log, prompt, clock, scheduler, store};
    FixMonitor& fix = unit.fixMonitor();
    AssistedTransfer& transfer = unit.transfer();
};

// A receiver under test as the Assisted page drives it: a frame reader of its replies, the fix
// monitor and the assisted transfer over its port, wired to each other as the window wires its
// own receiver, and its part in a TTFF series. The port, the views, the log and the prompt
// belong to the front end, so that a window or satprobe can run several receivers side by side,
// each on a port of its own, all sending the one assistance store.
#pragma once

#include "assist/AssistStore.h"
#include "assist/AssistedPageView.h"
#include "assist/AssistedTransfer.h"
#include "assist/FixMonitor.h"
#include "assist/FixMonitorView.h"
#include "assist/TtffCampaign.h"
#include "binr/BinrFrameReader.h"
#include "platform/Clock.h"
#include "platform/OperatorLogView.h"
#include "platform/Prompt.h"
#include "platform/Scheduler.h"

#include <memory>
#include <string>

class ReceiverPort;

class AssistedReceiver {
public:
    // The fix monitor's polls take their timers from `scheduler`. Everything given outlives it.
    AssistedReceiver(ReceiverPort& port, AssistedPageView& page, FixMonitorView& fixView, OperatorLogView& log,
                     Prompt& prompt, const Clock& clock, Scheduler& scheduler, const AssistStore& store);
    AssistedReceiver(const AssistedReceiver&) = delete;
    AssistedReceiver& operator=(const AssistedReceiver&) = delete;

    ReceiverPort& port() { return port_; }
    FixMonitor& fixMonitor() { return fixMonitor_; }
    AssistedTransfer& transfer() { return transfer_; }
    // Forgets a frame cut off in the receiver's replies, as at a new reception.
    void resetReader() { reader_.Reset(); }

    // Adds this receiver to `campaign` under `label` and `portName`: the series restarts it (without
    // a resend of requested data into the next measurement), sends it the full transfer or waits for
    // its fix, takes its fixes through the series' gate, and hears of its port closing or going
    // away. Its index there, -1 while that series runs. It may join again (the same series after
    // the receivers before it changed): its fixes and port events then go to its latest place only.
    int joinSeries(TtffCampaign& campaign, std::string label, std::string portName);
    // Takes no part in a series any more: its fixes and port events go nowhere. The series itself
    // lets go of it (TtffCampaign::keepReceivers) before it is joined again.
    void leaveSeries() { series_ = nullptr; }
    // A series' transfer to this receiver starts on a later turn of the event loop, not within the
    // cycle's start: the transfers of several receivers then run one per event, so the window is
    // never held up by all of them at once. Its one-shot timer is "AssistedTransferTimer".
    void deferSeriesTransfers();

private:
    ReceiverPort& port_;
    BinrFrameReader reader_;
    FixMonitor fixMonitor_;
    AssistedTransfer transfer_;
    Scheduler& scheduler_;
    std::unique_ptr<ScheduledTimer> deferredTransfer_;  // none: the transfer starts at once
    // Where its fixes and port events go; none before it joins a series.
    TtffCampaign* series_ = nullptr;
    int seriesIndex_ = -1;
};

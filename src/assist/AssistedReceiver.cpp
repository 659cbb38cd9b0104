/*
 * Connects one receiver's fix monitor, assisted transfer and port to each other and to a TTFF
 * series. The monitor hands resend requests to the transfer; the transfer stops the monitor's
 * serving when it starts and sets it waiting for a fix when it ends. Fixes and port events reach
 * the series through series_ and seriesIndex_, which joinSeries sets, and are dropped while
 * series_ is null.
 */
#include "assist/AssistedReceiver.h"

#include "receiver/ReceiverPort.h"

namespace {

// A port that closes or goes away fails the receiver's cycle with the reason.
void loseOnPortEvent(TtffCampaign& campaign, int index, const PortEvent& event) {
    if (event.kind == PortEvent::Kind::Lost)
        campaign.Lose(index, ReceiverPort::kLostLine + event.reason);
    else if (event.kind == PortEvent::Kind::Closed)
        campaign.Lose(index, TtffReceiverSeries::kPortClosed);
}

}  // namespace

AssistedReceiver::AssistedReceiver(ReceiverPort& port, AssistedPageView& page, FixMonitorView& fixView,
                                   OperatorLogView& log, Prompt& prompt, const Clock& clock, Scheduler& scheduler,
                                   const AssistStore& store)
    : port_(port),
      fixMonitor_(fixView, log, clock, scheduler, port, reader_,
                  [this](int box, const ResendRequest& request) { transfer_.ResendForPriority(box, request); }),
      transfer_(page, log, prompt, clock, store, port,
                AssistedTransfer::FixMonitorHooks{[this] { fixMonitor_.StopServing(); },
                                                  [this] { fixMonitor_.StartWaitingForFix(); }}),
      scheduler_(scheduler) {
    // A deferred transfer still waiting for its turn is stopped too, or it would start sending
    // after the port has closed.
    port_.addCloseAction([this] {
        fixMonitor_.Stop();
        if (deferredTransfer_) deferredTransfer_->stop();
    });
    // Wired once and pointed at the receiver's latest place, so that joining again leaves no
    // listener behind at an index that is no longer its own.
    fixMonitor_.onFix([this](const FixReport& fix) {
        if (series_) series_->OnFix(seriesIndex_, fix);
    });
    // Outside a series every fix passes; inside one the series decides, and a refused fix keeps
    // the monitor polling.
    fixMonitor_.setGate([this](const FixReport& fix) { return !series_ || series_->Accepts(seriesIndex_, fix); });
    port_.addEventListener([this](const PortEvent& event) {
        if (series_) loseOnPortEvent(*series_, seriesIndex_, event);
    });
}

int AssistedReceiver::joinSeries(TtffCampaign& campaign, std::string label, std::string portName) {
    const int index = campaign.addReceiver(std::move(label), std::move(portName),
                                           {[this] {
                                                fixMonitor_.StopServing();
                                                fixMonitor_.restartReceiver();
                                            },
                                            [this] {
                                                // Looked up when the series starts the transfer, so
                                                // deferSeriesTransfers takes effect whether it is
                                                // called before or after joining.
                                                if (deferredTransfer_)
                                                    deferredTransfer_->start();
                                                else
                                                    transfer_.sendAssistance();
                                            },
                                            [this] { fixMonitor_.StartWaitingForFix(); },
                                            [this] { fixMonitor_.Stop(); }, [this] { return port_.IsPortOpen(); }});
    // A refused join leaves series_ and seriesIndex_ as they were, so an earlier place goes on
    // receiving fixes.
    if (index < 0) return index;
    series_ = &campaign;
    seriesIndex_ = index;
    return index;
}

void AssistedReceiver::deferSeriesTransfers() {
    deferredTransfer_ = scheduler_.timer("AssistedTransferTimer", std::chrono::milliseconds(0), Scheduler::Repeat::Once,
                                         [this] { transfer_.sendAssistance(); });
}

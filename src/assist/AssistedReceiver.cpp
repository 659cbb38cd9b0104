#include "assist/AssistedReceiver.h"

#include "receiver/ReceiverPort.h"

AssistedReceiver::AssistedReceiver(ReceiverPort& port, AssistedPageView& page, FixMonitorView& fixView,
                                   OperatorLogView& log, Prompt& prompt, const Clock& clock, Scheduler& scheduler,
                                   const AssistStore& store)
    : port_(port),
      fixMonitor_(fixView, log, clock, scheduler, port, reader_,
                  [this](int box, const ResendRequest& request) { transfer_.ResendForPriority(box, request); }),
      transfer_(page, log, prompt, clock, store, port,
                AssistedTransfer::FixMonitorHooks{[this] { fixMonitor_.StopServing(); },
                                                  [this] { fixMonitor_.StartWaitingForFix(); }}) {
    port_.addCloseAction([this] { fixMonitor_.Stop(); });
}

int AssistedReceiver::joinSeries(TtffCampaign& campaign, std::string label, std::string portName) {
    return joinSeries(campaign, std::move(label), std::move(portName), fixMonitor_, transfer_, port_);
}

int AssistedReceiver::joinSeries(TtffCampaign& campaign, std::string label, std::string portName,
                                 FixMonitor& fixMonitor, AssistedTransfer& transfer, ReceiverPort& port) {
    const int index = campaign.addReceiver(
        std::move(label), std::move(portName),
        {[&fixMonitor] {
             fixMonitor.StopServing();
             fixMonitor.restartReceiver();
         },
         [&transfer] { transfer.sendAssistance(); }, [&fixMonitor] { fixMonitor.StartWaitingForFix(); },
         [&fixMonitor] { fixMonitor.Stop(); }, [&port] { return port.IsPortOpen(); }});
    if (index < 0) return index;
    fixMonitor.onFix([&campaign, index](const FixReport& fix) { campaign.OnFix(index, fix); });
    fixMonitor.setGate([&campaign, index](const FixReport& fix) { return campaign.Accepts(index, fix); });
    port.addEventListener([&campaign, index](const PortEvent& event) {
        if (event.kind == PortEvent::Kind::Lost)
            campaign.Lose(index, ReceiverPort::kLostLine + event.reason);
        else if (event.kind == PortEvent::Kind::Closed)
            campaign.Lose(index, TtffReceiverSeries::kPortClosed);
    });
    return index;
}

// The receiver port's view on the main window: COMList, COMBaudRate, COMParity, the connect and
// disconnect buttons and the buttons that need an open port.
#pragma once

#include "app/ControlsByName.h"
#include "receiver/ReceiverPortView.h"

class ReceiverPortControls final : public ReceiverPortView {
public:
    // `controls` outlives the view.
    explicit ReceiverPortControls(ControlsByName& controls) : controls_(controls) {}

    void listPorts(const std::vector<std::string>& names) override;
    std::string chosenPort() const override;
    std::string baudRateText() const override;
    std::string parityText() const override;
    void setOpenPortActionsEnabled(bool enabled) override;
    void setConnectEnabled(bool enabled) override;
    void offerRelayTransfers() override;

private:
    ControlsByName& controls_;
};

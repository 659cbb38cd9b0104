// The receiver port's controls under test: the line the operator set, the ports offered, and
// whether the buttons for an open port, the connect button and the relay's captions were last
// turned on or offered.
#pragma once

#include "receiver/ReceiverPortView.h"

#include <string>
#include <vector>

class RecordingPortView final : public ReceiverPortView {
public:
    void listPorts(const std::vector<std::string>& names) override {
        listed = names;
        if (!names.empty()) port = names.front();
    }
    std::string chosenPort() const override { return port; }
    std::string baudRateText() const override { return baudRate; }
    std::string parityText() const override { return parity; }
    void setOpenPortActionsEnabled(bool enabled) override { openActionsEnabled = enabled; }
    void setConnectEnabled(bool enabled) override { connectEnabled = enabled; }
    void offerRelayTransfers() override { ++relayOffers; }

    // The operator's choice and line.
    std::string port;
    std::string baudRate = "115200";
    std::string parity = "None";
    // What the port showed.
    std::vector<std::string> listed;
    bool openActionsEnabled = false;
    bool connectEnabled = true;
    int relayOffers = 0;
};

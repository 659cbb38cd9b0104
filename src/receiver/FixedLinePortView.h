// The line of a receiver that has no group of controls of its own (a run without a window, a
// further receiver of a TTFF series): the port, baud rate and parity are given once, and the
// buttons the port turns on and off are not there.
#pragma once

#include "receiver/ReceiverPortView.h"

#include <string>
#include <vector>

class FixedLinePortView final : public ReceiverPortView {
public:
    // The window's default baud rate.
    static constexpr const char* kDefaultBaudRate = "115200";

    // `parity` as the window's list names it: "None" or "Odd".
    FixedLinePortView(std::string port, std::string baudRate, std::string parity)
        : port_(std::move(port)), baudRate_(std::move(baudRate)), parity_(std::move(parity)) {}

    void listPorts(const std::vector<std::string>&) override {}
    std::string chosenPort() const override { return port_; }
    std::string baudRateText() const override { return baudRate_; }
    std::string parityText() const override { return parity_; }
    void setOpenPortActionsEnabled(bool) override {}
    void setConnectEnabled(bool) override {}
    void offerRelayTransfers() override {}

private:
    std::string port_;
    std::string baudRate_;
    std::string parity_;
};

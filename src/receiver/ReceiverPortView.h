// What the receiver port shows and reads on the window: the list of ports to choose from, the
// chosen port and its line settings, and the controls that only make sense while the port is
// open (the transfer, restart and disconnect buttons) against the connect button.
#pragma once

#include <string>
#include <vector>

class ReceiverPortView {
public:
    virtual ~ReceiverPortView() = default;

    // Offers the port names, the first one chosen.
    virtual void listPorts(const std::vector<std::string>& names) = 0;
    // The port the operator chose, as listed.
    virtual std::string chosenPort() const = 0;
    // The line settings as the operator typed or picked them.
    virtual std::string baudRateText() const = 0;
    virtual std::string parityText() const = 0;

    // The buttons that act on an open port, on or off.
    virtual void setOpenPortActionsEnabled(bool enabled) = 0;
    virtual void setConnectEnabled(bool enabled) = 0;
    // The three relay buttons offer the transfer again.
    virtual void offerRelayTransfers() = 0;
};

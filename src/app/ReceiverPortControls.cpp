/*
 * Passes the receiver port's requests on to named controls through the shared ControlsByName
 * reference and keeps no state of its own. What the user chose is returned as plain text,
 * unparsed. The relay buttons get their names and caption from RelayControls, so both views agree
 * on them.
 */
#include "app/ReceiverPortControls.h"

#include "app/RelayControls.h"

namespace {

constexpr const char* kPortList = "COMList";

// In the order they are enabled when the port opens, and disabled when it closes.
constexpr const char* kEnabledAtOpen[] = {"AssistedTransferButton", "AssistedRebootButton", "DIFFTransferButton",
                                          "RTKTransferButton",      "BINRTransferButton",   "COMDisconnectButton"};
// Holds the same six names as kEnabledAtOpen: a button added to that list alone would stay enabled
// after the port closes.
constexpr const char* kDisabledAtClose[] = {"COMDisconnectButton", "RTKTransferButton",      "DIFFTransferButton",
                                            "BINRTransferButton",  "AssistedTransferButton", "AssistedRebootButton"};

}  // namespace

void ReceiverPortControls::listPorts(const std::vector<std::string>& names) {
    for (const std::string& name : names) controls_.addItem(kPortList, name);
    // With no ports there is no item 0 to choose, so the selection is left alone.
    if (!names.empty()) controls_.setItemIndex(kPortList, 0);
}

std::string ReceiverPortControls::chosenPort() const { return controls_.text(kPortList); }

std::string ReceiverPortControls::baudRateText() const { return controls_.text("COMBaudRate"); }

std::string ReceiverPortControls::parityText() const { return controls_.text("COMParity"); }

void ReceiverPortControls::setOpenPortActionsEnabled(bool enabled) {
    if (enabled) {
        for (const char* button : kEnabledAtOpen) controls_.setEnabled(button, true);
    } else {
        for (const char* button : kDisabledAtClose) controls_.setEnabled(button, false);
    }
}

void ReceiverPortControls::setConnectEnabled(bool enabled) { controls_.setEnabled("COMConnectButton", enabled); }

// Changes the captions only; whether the buttons can be pressed is up to
// setOpenPortActionsEnabled.
void ReceiverPortControls::offerRelayTransfers() {
    for (const RelayedStream stream : kRelayedStreams)
        controls_.setText(RelayControls::buttonOf(stream), RelayControls::kTransferCaption);
}

// The assisted transfer: "Передать" sends the stored assistance set to the receiver in a fixed
// order (with the caster's reference time or GPS time from the computer's UTC clock or from the
// operator's UTC date and time, and the caster's or the operator's reference position) and then
// hands over to the fix monitor; the resend sends what the receiver asked for again, in the
// operator's priority order. It also runs the Assisted page's reference time and position check
// boxes.
#pragma once

#include "assist/AssistStore.h"
#include "assist/ResendRequest.h"
#include "assist/TimePickers.h"
#include "platform/Clock.h"
#include "platform/ControlsByName.h"
#include "platform/Prompt.h"

#include <cstdint>
#include <functional>

class ReceiverPort;

class AssistedTransfer {
public:
    // What the transfer asks of the fix monitor: stop serving requests when a transfer starts,
    // wait for the fix when it has ended.
    struct FixMonitorHooks {
        std::function<void()> stopServing;
        std::function<void()> startWaitingForFix;
    };

    AssistedTransfer(ControlsByName& controls, Prompt& prompt, const Clock& clock, const AssistStore& store,
                     ReceiverPort& port, TimePickers pickers, FixMonitorHooks fixMonitor);

    void AssistedTransferButtonClick();
    void UseServerCoordinatesCheckBoxClick();
    void UseLocalTimeCheckBoxClick();
    void UseServerTimeCheckBoxClick();
    // Sends what `request` asks for of the item chosen in priority box `box` (1..6).
    void ResendForPriority(int box, const ResendRequest& request);
    // Fills the position fields from the caster's 0x6A message.
    void ShowServerPosition();

private:
    // Sends the reference time; false when the operator's deviation is no number.
    bool SendReferenceTime();
    // Sends the reference position; false when the operator's position is no number.
    bool SendReferencePosition();
    template <std::size_t Capacity>
    void Send(std::uint8_t id, const AssistSlot<Capacity>& slot);
    // Sends the slot when it is stored, else logs what is missing.
    template <std::size_t Capacity>
    void SendIfStored(std::uint8_t id, const AssistSlot<Capacity>& slot, const char* missing);
    void ResendSystem(const std::string& item, std::uint16_t messages, std::uint32_t satellites, bool gps);
    // Unchecks a box as an operator's click would: its handler runs when the state changes.
    void Uncheck(const char* box, void (AssistedTransfer::*handler)());

    ControlsByName& controls_;
    Prompt& prompt_;
    const Clock& clock_;
    const AssistStore& store_;
    ReceiverPort& port_;
    TimePickers pickers_;
    FixMonitorHooks fixMonitor_;
    Clock::Steady transferStart_{};
};

// The assisted transfer: "Передать" sends the stored assistance set to the receiver in a fixed
// order (with the caster's reference time or GPS time from the computer's UTC clock or from the
// operator's UTC date and time, and the caster's or the operator's reference position) and then
// hands over to the fix monitor; the resend sends what the receiver asked for again, in the
// operator's priority order. It also runs the Assisted page's reference time and position check
// boxes.
#pragma once

#include "assist/AssistStore.h"
#include "assist/AssistedPageView.h"
#include "assist/ResendRequest.h"
#include "platform/Clock.h"
#include "platform/OperatorLogView.h"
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

    AssistedTransfer(AssistedPageView& page, OperatorLogView& log, Prompt& prompt, const Clock& clock,
                     const AssistStore& store, ReceiverPort& port, FixMonitorHooks fixMonitor);

    // "Передать": the full transfer of the stored set.
    void sendAssistance();
    // The operator changed the choice of the caster's reference position, the computer's clock
    // or the caster's reference time.
    void applyServerPositionChoice();
    void applyLocalTimeChoice();
    void applyServerTimeChoice();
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
    void ResendSystem(std::uint8_t id, std::uint16_t messages, std::uint32_t satellites, bool gps);

    AssistedPageView& page_;
    OperatorLogView& log_;
    Prompt& prompt_;
    const Clock& clock_;
    const AssistStore& store_;
    ReceiverPort& port_;
    FixMonitorHooks fixMonitor_;
    Clock::Steady transferStart_{};
};

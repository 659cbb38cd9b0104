// The fix monitor: restarts the receiver, then, after a full transfer, polls the receiver's 0x88
// messages until one reports a navigation solution and shows the time to first fix; from then on
// it asks every 20 s for the receiver's 0x6F requests and has the transfer resend what they name,
// in the operator's priority order. It owns Check88Timer and Check6FTimer. Every poll waits for
// its port read on the port's own events, so the window stays responsive, and the next poll of a
// kind starts only after the previous one has ended.
#pragma once

#include "assist/ResendRequest.h"
#include "binr/BinrFrameReader.h"
#include "platform/Clock.h"
#include "platform/ControlsByName.h"

#include <cstdint>
#include <functional>
#include <vector>

class ReceiverPort;

class FixMonitor {
public:
    // Sends again what `request` asks for of the item in priority box `box` (1..6).
    using Resend = std::function<void(int box, const ResendRequest& request)>;

    FixMonitor(ControlsByName& controls, const Clock& clock, ReceiverPort& port, BinrFrameReader& receiverReader,
               Resend resend);

    // "Перезапустить": the restart command; the restart time is now.
    void AssistedRebootButtonClick();
    void Check88TimerTimer();
    void Check6FTimerTimer();

    // The end of a full transfer: poll 0x88 until the fix.
    void StartWaitingForFix();
    // The start of a full transfer: no more 0x6F polls until the next fix.
    void StopServing();
    // The port closes: every poll ends.
    void Stop();

    // Runs at every fix whose time to first fix was measured, with that time in seconds.
    void onFix(std::function<void(double ttffSeconds)> listener) { fixListeners_.push_back(std::move(listener)); }

    DateTime restartTime() const { return restartTime_; }
    DateTime timeToFirstFix() const { return timeToFirstFix_; }
    const ResendRequest& resendRequest() const { return request_; }

private:
    enum class Waiting { Nothing, Fix, RequestAnswer, Requests };

    void Poll88();
    void Poll88Read(bool ok, const std::uint8_t* bytes, int count);
    void TakeFix();
    void Poll6F();
    void Poll6FRead(bool ok, const std::uint8_t* bytes, int count);
    void ResendAll();
    // The bytes read, shown as the whole zero-filled 256-byte buffer.
    void LogRead(const std::uint8_t* bytes, int count);

    ControlsByName& controls_;
    const Clock& clock_;
    ReceiverPort& port_;
    BinrFrameReader& reader_;
    Resend resend_;
    std::vector<std::function<void(double)>> fixListeners_;

    DateTime restartTime_ = 0;
    DateTime timeToFirstFix_ = 0;
    ResendRequest request_;
    bool waitingForFix_ = false;
    Waiting reading_ = Waiting::Nothing;
};

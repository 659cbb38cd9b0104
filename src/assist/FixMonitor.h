// The fix monitor: restarts the receiver, then, after a full transfer, polls the receiver's 0x88
// messages until one reports a navigation solution and shows the time to first fix; from then on
// it asks every 20 s for the receiver's 0x6F requests and has the transfer resend what they name,
// in the operator's priority order. It owns the fix poll's and the request poll's timers
// ("Check88Timer" every millisecond, "Check6FTimer" every 20 s). Every poll waits for its port
// read on the port's own events, so the window stays responsive, and the next poll of a kind
// starts only after the previous one has ended.
//
// Receivers report their status once a second, fix or not, whether or not anyone reads. So that a
// report made before the restart is never taken for the new fix, the restart discards what the
// receiver sent before it, and a solution counts only once a report without one has come since
// the restart. Likewise the 0x6F request discards the old reports first, and every byte read after
// it goes through the frame reader, so the receiver's answer is found wherever it lies. The time
// to first fix is measured on the steady clock.
//
// A gate may hold the wait open past a solution that is not good enough (a series' accuracy
// gate): such a solution is logged as coarse and the poll goes on.
#pragma once

#include "assist/FixMonitorView.h"
#include "assist/FixReport.h"
#include "assist/ResendRequest.h"
#include "binr/BinrFrameReader.h"
#include "platform/Clock.h"
#include "platform/OperatorLogView.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ReceiverPort;

class FixMonitor {
public:
    // Sends again what `request` asks for of the item in priority box `box` (1..6).
    using Resend = std::function<void(int box, const ResendRequest& request)>;

    static constexpr std::chrono::milliseconds kFixPollInterval{1};
    static constexpr std::chrono::milliseconds kRequestPollInterval{20000};

    // The polls' timers come from `scheduler`.
    FixMonitor(FixMonitorView& view, OperatorLogView& log, const Clock& clock, Scheduler& scheduler, ReceiverPort& port,
               BinrFrameReader& receiverReader, Resend resend);

    // "Перезапустить": the restart command; the restart time is now.
    void restartReceiver();
    // The fix poll's tick: one read of the receiver's 0x88 reports.
    void pollFix();
    // The request poll's tick: asks for the receiver's 0x6F requests and resends what they name.
    void pollRequests();

    // The end of a full transfer: poll 0x88 until the fix.
    void StartWaitingForFix();
    // The start of a full transfer: no more 0x6F polls until the next fix.
    void StopServing();
    // The port closes: every poll ends.
    void Stop();

    // Runs at every fix whose time to first fix was measured, with that time and the position.
    void onFix(std::function<void(const FixReport&)> listener) { fixListeners_.push_back(std::move(listener)); }
    // Decides whether a solution after the restart ends the wait; without a gate, each one does.
    void setGate(std::function<bool(const FixReport&)> gate) { gate_ = std::move(gate); }

    const ResendRequest& resendRequest() const { return request_; }

private:
    enum class Waiting { Nothing, Fix, RequestAnswer, Requests };

    void Poll88();
    void Poll88Read(bool ok, const std::uint8_t* bytes, int count);
    void TakeFix(const FixReport& fix);
    // The solution just read, measured from the restart.
    FixReport Report() const;
    // The first read after the 0x6F request; the second follows when the answer is not in it.
    void RequestAnswerRead(bool ok, const std::uint8_t* bytes, int count);
    void Poll6F();
    void Poll6FRead(bool ok, const std::uint8_t* bytes, int count);
    // Pushes the bytes through the reader into the request; whether a 0x6F was among them.
    bool TakeRequests(const std::uint8_t* bytes, int count);
    void ResendAll();
    // The bytes read, shown as the whole zero-filled 256-byte buffer.
    void LogRead(const std::uint8_t* bytes, int count);

    FixMonitorView& view_;
    OperatorLogView& log_;
    const Clock& clock_;
    ReceiverPort& port_;
    BinrFrameReader& reader_;
    Resend resend_;
    std::vector<std::function<void(const FixReport&)>> fixListeners_;
    std::function<bool(const FixReport&)> gate_;
    std::unique_ptr<ScheduledTimer> fixPoll_;
    std::unique_ptr<ScheduledTimer> requestPoll_;

    bool restarted_ = false;       // a restart command has been sent since start-up
    Clock::Steady restartTime_{};  // when, on the steady clock
    // A report without a solution has come since the restart, so the next solution is the receiver's
    // answer to it; a solution before that may have been made before the receiver took the restart.
    bool noFixSinceRestart_ = false;
    bool earlyFixLogged_ = false;
    ResendRequest request_;
    bool waitingForFix_ = false;
    Waiting reading_ = Waiting::Nothing;
};

/*
 * Waits for the receiver's fix, then serves its requests for missing assistance. The first phase
 * polls for 0x88 reports until TakeFix accepts one; TakeFix stops that timer and starts the
 * second, whose cycle writes a request, reads for 0x6F answers and resends through resend_. Both
 * phases share one port and one frame reader, so reading_ records which read is pending and keeps
 * a second from starting. Each read's callback sets it back to Nothing.
 */
#include "assist/FixMonitor.h"

#include "binr/BinrMessages.h"
#include "binr/NavigationPosition.h"
#include "receiver/ReceiverPort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

FixMonitor::FixMonitor(FixMonitorView& view, OperatorLogView& log, const Clock& clock, Scheduler& scheduler,
                       ReceiverPort& port, BinrFrameReader& receiverReader, Resend resend)
    : view_(view),
      log_(log),
      clock_(clock),
      port_(port),
      reader_(receiverReader),
      resend_(std::move(resend)),
      fixPoll_(scheduler.timer("Check88Timer", kFixPollInterval, Scheduler::Repeat::Repeating, [this] { pollFix(); })),
      requestPoll_(scheduler.timer("Check6FTimer", kRequestPollInterval, Scheduler::Repeat::Repeating,
                                   [this] { pollRequests(); })) {}

void FixMonitor::restartReceiver() {
    // What the receiver reported before the restart is no answer to it.
    port_.PurgeInput();
    reader_.Reset();
    port_.SendPacket(binr::kRestartId, binr::kRestartBody.data(), binr::kRestartBody.size());
    restarted_ = true;
    // Taken after the restart packet is sent, so the time spent in SendPacket isn't counted in the
    // time to first fix.
    restartTime_ = clock_.steadyNow();
    // From here a solution counts only after a report without one, which shows that the restart
    // has taken hold.
    noFixSinceRestart_ = false;
    earlyFixLogged_ = false;
}

// Call StopServing first if requests may be in progress: pollFix stops its timer and returns when
// it finds another read pending, and the timer then rests until the next call here.
void FixMonitor::StartWaitingForFix() {
    waitingForFix_ = true;
    // A 0x88 read still waiting carries on and starts the next poll itself.
    if (reading_ != Waiting::Fix) fixPoll_->start();
}

void FixMonitor::StopServing() {
    requestPoll_->stop();
    if (reading_ == Waiting::RequestAnswer || reading_ == Waiting::Requests) {
        port_.CancelRead();
        reading_ = Waiting::Nothing;
    }
}

void FixMonitor::Stop() {
    requestPoll_->stop();
    fixPoll_->stop();
    // Cleared so that Poll88Read doesn't start the timer again.
    waitingForFix_ = false;
    if (reading_ != Waiting::Nothing) port_.CancelRead();
    reading_ = Waiting::Nothing;
}

void FixMonitor::pollFix() {
    // One poll at a time: the timer rests while its read waits.
    fixPoll_->stop();
    if (reading_ != Waiting::Nothing) return;
    Poll88();
}

void FixMonitor::Poll88() {
    reader_.Reset();
    if (!port_.IsPortOpen()) return;
    // Set before the read begins: a callback run at once would otherwise have its Nothing
    // overwritten. The other reads keep the same order.
    reading_ = Waiting::Fix;
    port_.ReadPortAsync([this](bool ok, const std::uint8_t* bytes, int count) { Poll88Read(ok, bytes, count); });
}

void FixMonitor::Poll88Read(bool ok, const std::uint8_t* bytes, int count) {
    reading_ = Waiting::Nothing;
    if (ok) {
        LogRead(bytes, count);
        // Every frame of the read is looked at: receivers send other messages before their 0x88.
        for (int i = 0; i < count; ++i) {
            if (reader_.PushByte(bytes[i]) != binr::kNavigationSolutionId) continue;
            if (reader_.bodyLength() != binr::kNavigationSolutionBodyLength) continue;
            const auto status = static_cast<std::int8_t>(reader_.msg88.status);
            log_.appendLog("Get 88h packet, status: " + std::to_string(status));
            // Example after a restart: a solution in the first report is passed over, a report
            // without one sets noFixSinceRestart_, and the next solution goes to the gate. If no
            // restart was ever sent, the first solution is taken at once with an empty report.
            if (!(status & binr::kSolutionBit)) {
                noFixSinceRestart_ = true;
            } else if (!restarted_) {
                TakeFix(FixReport{});
                return;
            } else if (noFixSinceRestart_) {
                const FixReport fix = Report();
                if (!gate_ || gate_(fix)) {
                    TakeFix(fix);
                    return;
                }
                log_.appendLog("Coarse solution: not taken");
                // A better one may follow in the same read.
                continue;
            } else {
                if (!earlyFixLogged_) {
                    earlyFixLogged_ = true;
                    log_.appendLog("Solution reported before any report without it since the restart: not taken");
                }
                // The receiver's first reports after the restart may follow in the same read.
                continue;
            }
            break;
        }
    }
    if (waitingForFix_) fixPoll_->start();
}

FixReport FixMonitor::Report() const {
    const Msg88& report = reader_.msg88;
    FixReport fix;
    fix.ttffSeconds = static_cast<double>(clock_.elapsedSince(restartTime_).count()) / 1000.0;
    fix.position = navigationPosition(report);
    // A value that isn't finite is left out, so the field keeps its default.
    if (std::isfinite(report.rms_error)) fix.receiverRmsMetres = report.rms_error;
    return fix;
}

void FixMonitor::TakeFix(const FixReport& fix) {
    log_.appendLog("Get solution");
    waitingForFix_ = false;
    fixPoll_->stop();
    requestPoll_->start();
    if (!restarted_) {
        // Without a restart there is nothing to measure from.
        view_.showTimeToFirstFix("");
        log_.appendLog("No restart since start-up: time to first fix not measured");
        return;
    }
    // Rounded because the seconds were made from a count of milliseconds: 12345 ms is held as
    // 12.345, and a plain cast could give 12344.
    view_.showTimeToFirstFix(formatDuration(std::chrono::milliseconds(std::llround(fix.ttffSeconds * 1000.0))));
    // Listeners run last, with the timers already switched, so one that stops the monitor or
    // restarts the receiver isn't undone here.
    for (const auto& listener : fixListeners_) listener(fix);
}

void FixMonitor::pollRequests() {
    // A cycle still waiting for the receiver ends before the next begins.
    if (reading_ != Waiting::Nothing) return;
    request_ = ResendRequest{};
    // The reports that piled up since the last cycle are no answer to this request.
    port_.PurgeInput();
    reader_.Reset();
    const auto request = binr::assistRequestOutputFrame();
    port_.WritePort(request.data(), static_cast<int>(request.size()));
    reading_ = Waiting::RequestAnswer;
    port_.ReadPortAsync([this](bool ok, const std::uint8_t* bytes, int count) { RequestAnswerRead(ok, bytes, count); });
}

void FixMonitor::RequestAnswerRead(bool ok, const std::uint8_t* bytes, int count) {
    reading_ = Waiting::Nothing;
    if (!ok) {
        log_.appendLog(port_.IsPortOpen() ? "All data recived" : "Can't connect to COMParity-port");
        return;
    }
    // A prompt answer is in this read: serve it without waiting for another.
    if (count > 0) {
        LogRead(bytes, count);
        if (TakeRequests(bytes, count)) {
            ResendAll();
            return;
        }
    }
    // The reader isn't reset between the two reads, so a 0x6F frame cut off in the first can
    // finish in the second.
    Poll6F();
}

void FixMonitor::Poll6F() {
    if (!port_.IsPortOpen()) {
        log_.appendLog("Can't connect to COM port");
        return;
    }
    reading_ = Waiting::Requests;
    port_.ReadPortAsync([this](bool ok, const std::uint8_t* bytes, int count) { Poll6FRead(ok, bytes, count); });
}

void FixMonitor::Poll6FRead(bool ok, const std::uint8_t* bytes, int count) {
    reading_ = Waiting::Nothing;
    if (!ok) {
        log_.appendLog("No 0x6F packets");
        return;
    }
    LogRead(bytes, count);
    TakeRequests(bytes, count);
    // Runs even if no request came: both masks are then 0 and ResendForPriority sends nothing.
    ResendAll();
}

bool FixMonitor::TakeRequests(const std::uint8_t* bytes, int count) {
    bool answered = false;
    for (int i = 0; i < count; ++i) {
        if (reader_.PushByte(bytes[i]) != binr::kAssistRequestId) continue;
        // Longer bodies are accepted, shorter ones skipped. A later frame for the same system
        // replaces the earlier masks instead of adding to them.
        if (reader_.bodyLength() < binr::kAssistRequestBodyLength) continue;
        answered = true;
        const Msg6F& asked = reader_.msg6F;
        const std::uint16_t messages = asked.message_mask;
        const std::uint32_t satellites = asked.satellite_mask;
        if (asked.system == binr::kSystemGps) {
            log_.appendLog("Get 6F packet for gps");
            request_.gps_messages = messages;
            request_.gps_satellites = satellites;
        } else if (asked.system == binr::kSystemGlonass) {
            log_.appendLog("Get 6F packet for gln");
            request_.gln_messages = messages;
            request_.gln_satellites = satellites;
        }
    }
    return answered;
}

void FixMonitor::ResendAll() {
    // The boxes are read afresh on each resend_ call, so the operator must not change the order
    // until the sixth is done.
    view_.setSendOrderEnabled(false);
    for (int box = 1; box <= 6; ++box)
        if (resend_) resend_(box, request_);
    view_.setSendOrderEnabled(true);
}

// The dump covers the whole fixed buffer: a shorter read is followed by zeros that the receiver
// didn't send, a longer one is cut.
void FixMonitor::LogRead(const std::uint8_t* bytes, int count) {
    std::array<std::uint8_t, ReceiverPort::kReadSize> buffer{};
    std::copy(bytes, bytes + std::min<int>(count, static_cast<int>(buffer.size())), buffer.begin());
    log_.appendLog("Recive data from device");
    port_.LogHexDump(buffer.data(), static_cast<std::uint16_t>(buffer.size()));
}

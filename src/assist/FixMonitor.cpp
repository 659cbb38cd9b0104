#include "assist/FixMonitor.h"

#include "receiver/ReceiverPort.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr const char* k88Timer = "Check88Timer";
constexpr const char* k6FTimer = "Check6FTimer";
constexpr std::uint8_t kRestartBody[] = {0x00, 0x01, 0x21, 0x01, 0x00, 0x00};
constexpr std::array<std::uint8_t, 6> k6FRequest{0x10, 0xD7, 0x0C, 0x01, 0x10, 0x03};
constexpr std::uint32_t k88Count = 70;   // id and a 69-byte body
constexpr std::uint32_t k6FCount = 8;    // id and at least 7 body bytes
constexpr double kSecondsPerDay = 86400.0;

std::uint32_t Little(const std::uint8_t* bytes, int length) {
    std::uint32_t value = 0;
    for (int i = length; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

FixMonitor::FixMonitor(ControlsByName& controls, const Clock& clock, ReceiverPort& port, BinrFrameReader& receiverReader,
                       Resend resend)
    : controls_(controls), clock_(clock), port_(port), reader_(receiverReader), resend_(std::move(resend)) {}

void FixMonitor::AssistedRebootButtonClick() {
    // What the receiver reported before the restart is no answer to it.
    port_.PurgeInput();
    reader_.Reset();
    port_.SendPacket(0x01, kRestartBody, sizeof kRestartBody);
    restarted_ = true;
    restartTime_ = clock_.steadyNow();
    noFixSinceRestart_ = false;
    earlyFixLogged_ = false;
}

void FixMonitor::StartWaitingForFix() {
    waitingForFix_ = true;
    // A 0x88 read still waiting carries on and starts the next poll itself.
    if (reading_ != Waiting::Fix) controls_.startTimer(k88Timer);
}

void FixMonitor::StopServing() {
    controls_.stopTimer(k6FTimer);
    if (reading_ == Waiting::RequestAnswer || reading_ == Waiting::Requests) {
        port_.CancelRead();
        reading_ = Waiting::Nothing;
    }
}

void FixMonitor::Stop() {
    controls_.stopTimer(k6FTimer);
    controls_.stopTimer(k88Timer);
    waitingForFix_ = false;
    if (reading_ != Waiting::Nothing) port_.CancelRead();
    reading_ = Waiting::Nothing;
}

void FixMonitor::Check88TimerTimer() {
    // One poll at a time: the timer rests while its read waits.
    controls_.stopTimer(k88Timer);
    if (reading_ != Waiting::Nothing) return;
    Poll88();
}

void FixMonitor::Poll88() {
    reader_.Reset();
    if (!port_.IsPortOpen()) return;
    reading_ = Waiting::Fix;
    port_.ReadPortAsync([this](bool ok, const std::uint8_t* bytes, int count) { Poll88Read(ok, bytes, count); });
}

void FixMonitor::Poll88Read(bool ok, const std::uint8_t* bytes, int count) {
    reading_ = Waiting::Nothing;
    if (ok) {
        LogRead(bytes, count);
        // Every frame of the read is looked at: receivers send other messages before their 0x88.
        for (int i = 0; i < count; ++i) {
            if (reader_.PushByte(bytes[i]) <= 0) continue;
            if (reader_.buffer[0] != 0x88 || reader_.count != k88Count) continue;
            const auto status = static_cast<std::int8_t>(reader_.buffer[1 + 68]);
            controls_.appendLog("Get 88h packet, status: " + std::to_string(status));
            if (!(status & 0x01)) {
                noFixSinceRestart_ = true;
            } else if (!restarted_ || noFixSinceRestart_) {
                TakeFix();
                return;
            } else {
                if (!earlyFixLogged_) {
                    earlyFixLogged_ = true;
                    controls_.appendLog("Solution reported before any report without it since the restart: not taken");
                }
                // The receiver's first reports after the restart may follow in the same read.
                continue;
            }
            break;
        }
    }
    if (waitingForFix_) controls_.startTimer(k88Timer);
}

void FixMonitor::TakeFix() {
    controls_.appendLog("Get solution");
    waitingForFix_ = false;
    controls_.stopTimer(k88Timer);
    controls_.startTimer(k6FTimer);
    if (!restarted_) {
        // Without a restart there is nothing to measure from.
        controls_.setText("TTFFLabel", "");
        controls_.appendLog("No restart since start-up: time to first fix not measured");
        return;
    }
    timeToFirstFix_ = clock_.elapsedSince(restartTime_);
    controls_.setText("TTFFLabel", formatTimeOfDay(timeToFirstFix_));
    for (const auto& listener : fixListeners_) listener(timeToFirstFix_ * kSecondsPerDay);
}

void FixMonitor::Check6FTimerTimer() {
    // A cycle still waiting for the receiver ends before the next begins.
    if (reading_ != Waiting::Nothing) return;
    request_ = ResendRequest{};
    // The reports that piled up since the last cycle are no answer to this request.
    port_.PurgeInput();
    reader_.Reset();
    port_.WritePort(k6FRequest.data(), static_cast<int>(k6FRequest.size()));
    reading_ = Waiting::RequestAnswer;
    port_.ReadPortAsync([this](bool ok, const std::uint8_t* bytes, int count) { RequestAnswerRead(ok, bytes, count); });
}

void FixMonitor::RequestAnswerRead(bool ok, const std::uint8_t* bytes, int count) {
    reading_ = Waiting::Nothing;
    if (!ok) {
        controls_.appendLog(port_.IsPortOpen() ? "All data recived" : "Can't connect to COMParity-port");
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
    Poll6F();
}

void FixMonitor::Poll6F() {
    if (!port_.IsPortOpen()) {
        controls_.appendLog("Can't connect to COM port");
        return;
    }
    reading_ = Waiting::Requests;
    port_.ReadPortAsync([this](bool ok, const std::uint8_t* bytes, int count) { Poll6FRead(ok, bytes, count); });
}

void FixMonitor::Poll6FRead(bool ok, const std::uint8_t* bytes, int count) {
    reading_ = Waiting::Nothing;
    if (!ok) {
        controls_.appendLog("No 0x6F packets");
        return;
    }
    LogRead(bytes, count);
    TakeRequests(bytes, count);
    ResendAll();
}

bool FixMonitor::TakeRequests(const std::uint8_t* bytes, int count) {
    bool answered = false;
    for (int i = 0; i < count; ++i) {
        if (reader_.PushByte(bytes[i]) <= 0) continue;
        if (reader_.buffer[0] != 0x6F || reader_.count < k6FCount) continue;
        answered = true;
        const std::uint8_t* body = reader_.buffer.data() + 1;
        const auto messages = static_cast<std::uint16_t>(Little(body + 1, 2));
        const std::uint32_t satellites = Little(body + 3, 4);
        if (body[0] == 1) {
            controls_.appendLog("Get 6F packet for gps");
            request_.gps_messages = messages;
            request_.gps_satellites = satellites;
        } else if (body[0] == 2) {
            controls_.appendLog("Get 6F packet for gln");
            request_.gln_messages = messages;
            request_.gln_satellites = satellites;
        }
    }
    return answered;
}

void FixMonitor::ResendAll() {
    auto enableBoxes = [this](bool enabled) {
        for (int box = 1; box <= 6; ++box) controls_.setEnabled("AssistedSendPriorityComboBox" + std::to_string(box), enabled);
    };
    enableBoxes(false);
    for (int box = 1; box <= 6; ++box)
        if (resend_) resend_(box, request_);
    enableBoxes(true);
}

void FixMonitor::LogRead(const std::uint8_t* bytes, int count) {
    std::array<std::uint8_t, ReceiverPort::kReadSize> buffer{};
    std::copy(bytes, bytes + std::min<int>(count, static_cast<int>(buffer.size())), buffer.begin());
    controls_.appendLog("Recive data from device");
    port_.LogHexDump(buffer.data(), static_cast<std::uint16_t>(buffer.size()));
}

#include "receiver/CorrectionRelay.h"

#include "binr/BinrFrameWriter.h"
#include "platform/StreamMode.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr const char* kTransferCaption = "Передать в приемник";
constexpr const char* kStopCaption = "Остановить передачу";
constexpr const char* kTimer = "TransferTimer";

// What the relay sends in one mode, and where it shows it.
struct RelayRoute {
    CaptureFile CaptureFiles::*file;
    const char* counter;
    const char* progress;
};

constexpr RelayRoute kDiffRoute{&CaptureFiles::diff, "DIFFSendedBytesCounterLabel", "DIFFSendProgress"};
constexpr RelayRoute kRtkRoute{&CaptureFiles::rtk, "RTKSendedBytesCounterLabel", "RTKSendProgress"};
constexpr RelayRoute kBinrRoute{&CaptureFiles::binr, "BINRSendCnt", "BINRSendProgress"};

const RelayRoute* RouteOf(int mode) {
    switch (static_cast<StreamMode>(mode)) {
        case StreamMode::DIFF: return &kDiffRoute;
        case StreamMode::RTK: return &kRtkRoute;
        case StreamMode::BINR: return &kBinrRoute;
        default: return nullptr;
    }
}

// A counter caption as an unsigned 32-bit count; 0 when it is not one.
std::uint32_t CounterValue(const std::string& caption) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(caption.data(), caption.data() + caption.size(), value);
    if (error != std::errc() || end != caption.data() + caption.size()) return 0;
    return value;
}

}  // namespace

CorrectionRelay::CorrectionRelay(ControlsByName& controls, const CaptureFiles& captures, PortWriter write)
    : controls_(controls), captures_(captures), write_(std::move(write)) {
    for (const RelayRoute* route : {&kDiffRoute, &kRtkRoute, &kBinrRoute})
        controls_.setMaximum(route->progress, kProgressMaximum);
}

void CorrectionRelay::Toggle(std::string_view button) {
    if (controls_.text(button) == kTransferCaption) {
        controls_.startTimer(kTimer);
        controls_.setText(button, kStopCaption);
    } else {
        controls_.stopTimer(kTimer);
        controls_.setText(button, kTransferCaption);
    }
}

void CorrectionRelay::Stop() { controls_.stopTimer(kTimer); }

void CorrectionRelay::ResetAfterConnect() {
    position_ = 0;
    for (const RelayRoute* route : {&kDiffRoute, &kRtkRoute, &kBinrRoute}) {
        controls_.setText(route->counter, "0");
        controls_.setPosition(route->progress, 0);
    }
}

void CorrectionRelay::TransferTimerTimer() {
    const int mode = controls_.itemIndex("ProtocolsRadioGroup");
    const RelayRoute* route = RouteOf(mode);
    if (!route) return;
    std::FILE* in = std::fopen(captures_.pathOf(captures_.*(route->file)).c_str(), "rb");
    if (!in) return;

    // The mode's counter says how far its file has been sent; reading resumes exactly there, so
    // nothing is sent twice or skipped, whichever mode ran before.
    position_ = CounterValue(controls_.text(route->counter));
    int progress = 0;
    controls_.setPosition(route->progress, progress);
    bool complete = std::fseek(in, static_cast<long>(position_), SEEK_SET) == 0;
    for (bool more = complete; more;) {
        block_.fill(0);
        const int read = static_cast<int>(std::fread(block_.data(), 1, block_.size(), in));
        more = read == kBlockSize;
        int accepted = read;
        // The wrapping is read for every block, so a change applies from the next block on.
        const bool wrap = static_cast<StreamMode>(mode) == StreamMode::RTK && controls_.isChecked("BINRPackCheck");
        if (read > 0 && !SendBlock(block_.data(), read, wrap, accepted)) complete = more = false;
        position_ += static_cast<std::uint32_t>(accepted);
        controls_.setText(route->counter, std::to_string(position_));
        if (complete) {
            progress = std::min(progress + kProgressStep, kProgressMaximum);
            controls_.setPosition(route->progress, progress);
        }
    }
    std::fclose(in);
    if (complete) controls_.setPosition(route->progress, kProgressMaximum);
}

bool CorrectionRelay::SendBlock(const std::uint8_t* bytes, int count, bool wrap, int& accepted) {
    if (!wrap) {
        accepted = Write(bytes, count);
        return accepted == count;
    }
    accepted = 0;
    std::int16_t framed = WrapInFrame(bytes, count);
    if (framed > 0) {
        if (Write(frame_.data(), framed) != framed) return false;
        accepted = count;
        return true;
    }
    // The block holds too many DLE bytes for one frame: it goes as two halves, each its own frame
    // (a half always fits). A frame cut short is sent again whole at the next tick.
    const int half = count / 2;
    for (const auto& [from, length] : {std::pair{0, half}, std::pair{half, count - half}}) {
        framed = WrapInFrame(bytes + from, length);
        if (Write(frame_.data(), framed) != framed) return false;
        accepted += length;
    }
    return true;
}

std::int16_t CorrectionRelay::WrapInFrame(const std::uint8_t* bytes, int count) {
    frame_.fill(0);
    return BinrFrameWriter::WriteCheckedFrame(kFrameId, bytes, static_cast<std::uint16_t>(count), frame_.data(),
                                              kFrameCapacity);
}

int CorrectionRelay::Write(const std::uint8_t* bytes, int count) {
    const int written = std::clamp(write_(bytes, count), 0, count);
    // Said once while the port takes less than offered (a receiver that stopped reading fills the
    // port's queue at every tick), again after a write that went through whole.
    if (written < count && !shortfallLogged_)
        controls_.appendLog("Relay: write failed, " + std::to_string(written) + " of " + std::to_string(count) +
                            " bytes sent");
    shortfallLogged_ = written < count;
    return written;
}

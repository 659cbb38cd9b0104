#include "receiver/CorrectionRelay.h"

#include "binr/BinrFrameWriter.h"
#include "binr/BinrMessages.h"
#include "platform/StreamMode.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

namespace {

// What the relay sends in one mode.
struct RelayRoute {
    CaptureFile CaptureFiles::*file;
    RelayedStream stream;
};

constexpr RelayRoute kDiffRoute{&CaptureFiles::diff, RelayedStream::Diff};
constexpr RelayRoute kRtkRoute{&CaptureFiles::rtk, RelayedStream::Rtk};
constexpr RelayRoute kBinrRoute{&CaptureFiles::binr, RelayedStream::Binr};

const RelayRoute* routeOf(StreamMode mode) {
    switch (mode) {
        case StreamMode::DIFF:
            return &kDiffRoute;
        case StreamMode::RTK:
            return &kRtkRoute;
        case StreamMode::BINR:
            return &kBinrRoute;
        default:
            return nullptr;
    }
}

}  // namespace

CorrectionRelay::CorrectionRelay(RelayView& view, OperatorLogView& log, Scheduler& scheduler,
                                 const CaptureFiles& captures, PortWriter write)
    : view_(view),
      log_(log),
      captures_(captures),
      write_(std::move(write)),
      ticks_(scheduler.timer("TransferTimer", kTickInterval, Scheduler::Repeat::Repeating, [this] {
          relayNewBytes();
          for (const auto& action : tickActions_) action();
      })) {
    for (const RelayedStream stream : kRelayedStreams) view_.setProgressMaximum(stream, kProgressMaximum);
}

void CorrectionRelay::toggleRelay(RelayedStream stream) {
    const bool start = !running_[index(stream)];
    running_[index(stream)] = start;
    if (start)
        ticks_->start();
    else
        ticks_->stop();
    view_.showTransferRunning(stream, start);
}

void CorrectionRelay::Stop() { ticks_->stop(); }

void CorrectionRelay::StopAtPortClose() {
    ticks_->stop();
    running_.fill(false);
}

void CorrectionRelay::resumeAt(RelayedStream stream, std::uint64_t sent) {
    positions_[index(stream)] = sent;
    view_.showSentCount(stream, sent);
}

void CorrectionRelay::ResetAfterConnect() {
    positions_.fill(0);
    for (const RelayedStream stream : kRelayedStreams) {
        view_.showSentCount(stream, 0);
        view_.showProgress(stream, 0);
    }
}

void CorrectionRelay::relayNewBytes() {
    const StreamMode mode = view_.selectedMode();
    const RelayRoute* route = routeOf(mode);
    if (!route) return;
    std::ifstream in(captures_.pathOf(captures_.*(route->file)), std::ios::binary);
    if (!in.is_open()) return;

    // Each stream's file resumes exactly where its last tick stopped, so nothing is sent twice or
    // skipped, whichever mode ran before.
    lastRelayed_ = route->stream;
    std::uint64_t& position = positions_[index(route->stream)];
    int progress = 0;
    view_.showProgress(route->stream, progress);
    bool complete = static_cast<bool>(in.seekg(static_cast<std::streamoff>(position)));
    for (bool more = complete; more;) {
        block_.fill(0);
        in.read(reinterpret_cast<char*>(block_.data()), kBlockSize);
        const int read = static_cast<int>(in.gcount());
        more = read == kBlockSize;
        int accepted = read;
        // The wrapping is read for every block, so a change applies from the next block on.
        const bool wrap = mode == StreamMode::RTK && view_.wrapsRtkInBinr();
        if (read > 0 && !SendBlock(block_.data(), read, wrap, accepted)) complete = more = false;
        position += static_cast<std::uint64_t>(accepted);
        view_.showSentCount(route->stream, position);
        if (complete) {
            progress = std::min(progress + kProgressStep, kProgressMaximum);
            view_.showProgress(route->stream, progress);
        }
    }
    if (complete) view_.showProgress(route->stream, kProgressMaximum);
}

bool CorrectionRelay::SendBlock(const std::uint8_t* bytes, int count, bool wrap, int& accepted) {
    accepted = 0;
    if (!wrap) {
        if (!Write(bytes, count)) return false;
        accepted = count;
        return true;
    }
    std::int16_t framed = WrapInFrame(bytes, count);
    if (framed > 0) {
        if (!Write(frame_.data(), framed)) return false;
        accepted = count;
        return true;
    }
    // The block holds too many DLE bytes for one frame: it goes as two halves, each its own frame
    // (a half always fits). When the port refuses the second, the first counts as sent and the
    // next tick reads on from the second half's first byte.
    const int half = count / 2;
    for (const auto& [from, length] : {std::pair{0, half}, std::pair{half, count - half}}) {
        framed = WrapInFrame(bytes + from, length);
        if (!Write(frame_.data(), framed)) return false;
        accepted += length;
    }
    return true;
}

std::int16_t CorrectionRelay::WrapInFrame(const std::uint8_t* bytes, int count) {
    frame_.fill(0);
    return BinrFrameWriter::WriteCheckedFrame(binr::kCorrectionsId, bytes, static_cast<std::uint16_t>(count),
                                              frame_.data(), kFrameCapacity);
}

bool CorrectionRelay::Write(const std::uint8_t* bytes, int count) {
    const bool taken = write_(bytes, count) == count;
    // Said once while the port refuses (a receiver that stopped reading fills the port's queue at
    // every tick), again after a write that went through.
    if (!taken && !shortfallLogged_)
        log_.appendLog("Relay: write failed, 0 of " + std::to_string(count) + " bytes sent");
    shortfallLogged_ = !taken;
    return taken;
}

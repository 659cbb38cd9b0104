#include "receiver/CorrectionRelay.h"

#include "binr/BinrFrameWriter.h"
#include "binr/BinrMessages.h"
#include "platform/StreamMode.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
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

// A counter caption as an unsigned 32-bit count; 0 when it is not one.
std::uint32_t counterValue(const std::string& caption) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(caption.data(), caption.data() + caption.size(), value);
    if (error != std::errc() || end != caption.data() + caption.size()) return 0;
    return value;
}

}  // namespace

CorrectionRelay::CorrectionRelay(RelayView& view, OperatorLogView& log, const CaptureFiles& captures, PortWriter write)
    : view_(view), log_(log), captures_(captures), write_(std::move(write)) {
    for (const RelayedStream stream : kRelayedStreams) view_.setProgressMaximum(stream, kProgressMaximum);
}

void CorrectionRelay::toggleRelay(RelayedStream stream) {
    const bool start = view_.offersTransfer(stream);
    if (start)
        view_.startTicks();
    else
        view_.stopTicks();
    view_.showTransferRunning(stream, start);
}

void CorrectionRelay::Stop() { view_.stopTicks(); }

void CorrectionRelay::ResetAfterConnect() {
    position_ = 0;
    for (const RelayedStream stream : kRelayedStreams) {
        view_.showSentCount(stream, 0);
        view_.showProgress(stream, 0);
    }
}

void CorrectionRelay::relayNewBytes() {
    const StreamMode mode = view_.selectedMode();
    const RelayRoute* route = routeOf(mode);
    if (!route) return;
    std::FILE* in = std::fopen(captures_.pathOf(captures_.*(route->file)).c_str(), "rb");
    if (!in) return;

    // The mode's counter says how far its file has been sent; reading resumes exactly there, so
    // nothing is sent twice or skipped, whichever mode ran before.
    position_ = counterValue(view_.sentCountText(route->stream));
    int progress = 0;
    view_.showProgress(route->stream, progress);
    bool complete = std::fseek(in, static_cast<long>(position_), SEEK_SET) == 0;
    for (bool more = complete; more;) {
        block_.fill(0);
        const int read = static_cast<int>(std::fread(block_.data(), 1, block_.size(), in));
        more = read == kBlockSize;
        int accepted = read;
        // The wrapping is read for every block, so a change applies from the next block on.
        const bool wrap = mode == StreamMode::RTK && view_.wrapsRtkInBinr();
        if (read > 0 && !SendBlock(block_.data(), read, wrap, accepted)) complete = more = false;
        position_ += static_cast<std::uint32_t>(accepted);
        view_.showSentCount(route->stream, position_);
        if (complete) {
            progress = std::min(progress + kProgressStep, kProgressMaximum);
            view_.showProgress(route->stream, progress);
        }
    }
    std::fclose(in);
    if (complete) view_.showProgress(route->stream, kProgressMaximum);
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
    return BinrFrameWriter::WriteCheckedFrame(binr::kCorrectionsId, bytes, static_cast<std::uint16_t>(count),
                                              frame_.data(), kFrameCapacity);
}

int CorrectionRelay::Write(const std::uint8_t* bytes, int count) {
    const int written = std::clamp(write_(bytes, count), 0, count);
    // Said once while the port takes less than offered (a receiver that stopped reading fills the
    // port's queue at every tick), again after a write that went through whole.
    if (written < count && !shortfallLogged_)
        log_.appendLog("Relay: write failed, " + std::to_string(written) + " of " + std::to_string(count) +
                       " bytes sent");
    shortfallLogged_ = written < count;
    return written;
}

// The relay's part of the window for a run without one: the stream relayed and whether RTK blocks
// go wrapped in BINR frames come from the command line, the buttons and counters are plain
// values.
#pragma once

#include "receiver/RelayView.h"

#include <array>
#include <cstddef>

class CliRelayView final : public RelayView {
public:
    CliRelayView(StreamMode mode, bool wrapInBinr) : mode_(mode), wrapInBinr_(wrapInBinr) {}

    bool offersTransfer(RelayedStream stream) const override { return !running_[index(stream)]; }
    void showTransferRunning(RelayedStream stream, bool running) override { running_[index(stream)] = running; }
    std::string sentCountText(RelayedStream stream) const override { return std::to_string(sent_[index(stream)]); }
    void showSentCount(RelayedStream stream, std::uint64_t count) override { sent_[index(stream)] = count; }
    void setProgressMaximum(RelayedStream, int) override {}
    void showProgress(RelayedStream, int) override {}
    StreamMode selectedMode() const override { return mode_; }
    bool wrapsRtkInBinr() const override { return wrapInBinr_; }

private:
    static std::size_t index(RelayedStream stream) { return static_cast<std::size_t>(stream); }

    StreamMode mode_;
    bool wrapInBinr_;
    std::array<bool, 3> running_{};
    std::array<std::uint64_t, 3> sent_{};
};

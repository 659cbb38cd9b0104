// The relay's part of the window for a run without one: the stream relayed and whether RTK blocks
// go wrapped in BINR frames come from the command line, the buttons and counters are plain
// values, and the relay's once-a-second tick is a timer of its own, as the window's
// "TransferTimer" is.
#pragma once

#include "receiver/RelayView.h"

#include <QTimer>

#include <array>
#include <chrono>
#include <functional>

class CliRelayView final : public RelayView {
public:
    static constexpr std::chrono::milliseconds kTickPeriod{1000};

    CliRelayView(StreamMode mode, bool wrapInBinr);

    // What each tick runs: the relay's relayNewBytes.
    void onTick(std::function<void()> tick) { tick_ = std::move(tick); }
    // The bytes of a stream the port took.
    std::uint64_t sent(RelayedStream stream) const { return sent_[index(stream)]; }

    bool offersTransfer(RelayedStream stream) const override { return !running_[index(stream)]; }
    void showTransferRunning(RelayedStream stream, bool running) override { running_[index(stream)] = running; }
    void startTicks() override { timer_.start(); }
    void stopTicks() override { timer_.stop(); }
    std::string sentCountText(RelayedStream stream) const override { return std::to_string(sent(stream)); }
    void showSentCount(RelayedStream stream, std::uint64_t count) override { sent_[index(stream)] = count; }
    void setProgressMaximum(RelayedStream, int) override {}
    void showProgress(RelayedStream, int) override {}
    StreamMode selectedMode() const override { return mode_; }
    bool wrapsRtkInBinr() const override { return wrapInBinr_; }

private:
    static std::size_t index(RelayedStream stream) { return static_cast<std::size_t>(stream); }

    StreamMode mode_;
    bool wrapInBinr_;
    std::function<void()> tick_;
    QTimer timer_;
    std::array<bool, 3> running_{};
    std::array<std::uint64_t, 3> sent_{};
};

// The relay's part of the window for a run without one: the stream relayed and whether RTK blocks
// go wrapped in BINR frames come from the command line; buttons, counters and bars are not shown.
#pragma once

#include "receiver/RelayView.h"

class CliRelayView final : public RelayView {
public:
    CliRelayView(StreamMode mode, bool wrapInBinr) : mode_(mode), wrapInBinr_(wrapInBinr) {}

    void showTransferRunning(RelayedStream, bool) override {}
    void showSentCount(RelayedStream, std::uint64_t) override {}
    void setProgressMaximum(RelayedStream, int) override {}
    void showProgress(RelayedStream, int) override {}
    StreamMode selectedMode() const override { return mode_; }
    bool wrapsRtkInBinr() const override { return wrapInBinr_; }

private:
    StreamMode mode_;
    bool wrapInBinr_;
};

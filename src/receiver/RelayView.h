// What the relay of the correction streams shows on the window (per stream its start/stop button,
// its sent-bytes counter and its progress bar) and the two choices it reads there: the selected
// stream mode and whether RTK blocks go wrapped in BINR frames.
#pragma once

#include "platform/StreamMode.h"
#include "receiver/RelayedStream.h"

#include <cstdint>

class RelayView {
public:
    virtual ~RelayView() = default;

    // The button offers to stop (running) or to start the transfer.
    virtual void showTransferRunning(RelayedStream stream, bool running) = 0;

    virtual void showSentCount(RelayedStream stream, std::uint64_t count) = 0;
    virtual void setProgressMaximum(RelayedStream stream, int maximum) = 0;
    virtual void showProgress(RelayedStream stream, int position) = 0;

    // The stream mode selected at this moment; out of the enumeration's range when none is.
    virtual StreamMode selectedMode() const = 0;
    // "Обрамлять в BINR" is checked.
    virtual bool wrapsRtkInBinr() const = 0;
};

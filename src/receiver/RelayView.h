// What the relay of the correction streams shows and reads on the window: per stream its
// start/stop button, its sent-bytes counter and its progress bar; the selected stream mode and
// whether RTK blocks go wrapped in BINR frames.
#pragma once

#include "platform/StreamMode.h"
#include "receiver/RelayedStream.h"

#include <cstdint>
#include <string>

class RelayView {
public:
    virtual ~RelayView() = default;

    // Whether the stream's button offers to start the transfer (rather than to stop it).
    virtual bool offersTransfer(RelayedStream stream) const = 0;
    // The button offers to stop (running) or to start the transfer.
    virtual void showTransferRunning(RelayedStream stream, bool running) = 0;

    // The sent-bytes counter as shown: the relay resumes from it.
    virtual std::string sentCountText(RelayedStream stream) const = 0;
    virtual void showSentCount(RelayedStream stream, std::uint64_t count) = 0;
    virtual void setProgressMaximum(RelayedStream stream, int maximum) = 0;
    virtual void showProgress(RelayedStream stream, int position) = 0;

    // The stream mode selected at this moment; out of the enumeration's range when none is.
    virtual StreamMode selectedMode() const = 0;
    // "Обрамлять в BINR" is checked.
    virtual bool wrapsRtkInBinr() const = 0;
};

/*
 * Finds the controls of a relayed stream by name and passes the relay's calls on to them. The
 * per-stream methods all go through controlsOf, so a stream's names stand in one place. The mode
 * and the BINR packing choice are read from the window at each call, never cached.
 */
#include "app/RelayControls.h"

#include <string>

namespace {

struct StreamControls {
    const char* button;
    const char* counter;
    const char* progress;
};

// The tables are static, so the returned reference stays valid after the call.
const StreamControls& controlsOf(RelayedStream stream) {
    static constexpr StreamControls kDiff{"DIFFTransferButton", "DIFFSendedBytesCounterLabel", "DIFFSendProgress"};
    static constexpr StreamControls kRtk{"RTKTransferButton", "RTKSendedBytesCounterLabel", "RTKSendProgress"};
    static constexpr StreamControls kBinr{"BINRTransferButton", "BINRSendCnt", "BINRSendProgress"};
    switch (stream) {
        case RelayedStream::Diff:
            return kDiff;
        case RelayedStream::Rtk:
            return kRtk;
        case RelayedStream::Binr:
            break;
    }
    // Binr arrives here by its break, which leaves no path without a return value.
    return kBinr;
}

}  // namespace

const char* RelayControls::buttonOf(RelayedStream stream) { return controlsOf(stream).button; }

void RelayControls::showTransferRunning(RelayedStream stream, bool running) {
    controls_.setText(controlsOf(stream).button, running ? kStopCaption : kTransferCaption);
}

void RelayControls::showSentCount(RelayedStream stream, std::uint64_t count) {
    controls_.setText(controlsOf(stream).counter, std::to_string(count));
}

void RelayControls::setProgressMaximum(RelayedStream stream, int maximum) {
    controls_.setMaximum(controlsOf(stream).progress, maximum);
}

void RelayControls::showProgress(RelayedStream stream, int position) {
    controls_.setPosition(controlsOf(stream).progress, position);
}

// The item's index becomes the enum value as it is, so the order of the radio items must follow
// StreamMode's numbering.
StreamMode RelayControls::selectedMode() const {
    return static_cast<StreamMode>(controls_.itemIndex("ProtocolsRadioGroup"));
}

bool RelayControls::wrapsRtkInBinr() const { return controls_.isChecked("BINRPackCheck"); }

/*
 * Connects the timer so that each timeout calls the tick function, if set.
 */
#include "cli/CliRelayView.h"

CliRelayView::CliRelayView(StreamMode mode, bool wrapInBinr) : mode_(mode), wrapInBinr_(wrapInBinr) {
    timer_.setInterval(kTickPeriod);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (tick_) tick_();
    });
}

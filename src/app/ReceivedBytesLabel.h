// A received-bytes counter kept in a label's caption (BINRGetCnt, RTKReceivedBytesCounterLabel).
#pragma once

#include "app/ControlsByName.h"
#include "app/Counters.h"
#include "platform/ReceivedBytesView.h"

#include <string>
#include <utility>

class ReceivedBytesLabel final : public ReceivedBytesView {
public:
    // `controls` outlives the view.
    ReceivedBytesLabel(ControlsByName& controls, std::string label) : controls_(controls), label_(std::move(label)) {}

    void addReceivedBytes(int count) override { advanceCounter(controls_, label_, count); }
    void resetReceivedBytes() override { controls_.setText(label_, "0"); }

private:
    ControlsByName& controls_;
    std::string label_;
};

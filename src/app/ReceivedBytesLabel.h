// A received-bytes counter shown in a label's caption (BINRGetCnt, RTKReceivedBytesCounterLabel).
#pragma once

#include "app/ControlsByName.h"
#include "platform/ReceivedBytesView.h"

#include <string>
#include <utility>

class ReceivedBytesLabel final : public ReceivedBytesView {
public:
    // `controls` outlives the view.
    ReceivedBytesLabel(ControlsByName& controls, std::string label) : controls_(controls), label_(std::move(label)) {}

    void showReceivedBytes(std::uint64_t total) override { controls_.setText(label_, std::to_string(total)); }

private:
    ControlsByName& controls_;
    std::string label_;
};

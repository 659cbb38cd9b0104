// The fix monitor's part of a run without a window: the time to first fix is not shown here (the
// series reports it), and there are no send-order boxes to rest.
#pragma once

#include "assist/FixMonitorView.h"

class CliFixMonitorView final : public FixMonitorView {
public:
    void showTimeToFirstFix(std::string_view) override {}
    void setSendOrderEnabled(bool) override {}
};

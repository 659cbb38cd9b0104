// The count of received bytes a mode page keeps since the last successful connect, shown on the
// page's view at every change.
#pragma once

#include "platform/ReceivedBytesView.h"

#include <cstddef>
#include <cstdint>

class ReceivedBytesCount {
public:
    // `view` outlives the count.
    explicit ReceivedBytesCount(ReceivedBytesView& view) : view_(view) {}

    void add(std::size_t count) {
        total_ += count;
        view_.showReceivedBytes(total_);
    }
    // Back to 0, as after a successful connect.
    void reset() {
        total_ = 0;
        view_.showReceivedBytes(total_);
    }
    std::uint64_t total() const { return total_; }

private:
    ReceivedBytesView& view_;
    std::uint64_t total_ = 0;
};

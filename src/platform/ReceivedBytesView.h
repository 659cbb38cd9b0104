// A mode page's counter of the bytes received from the caster: the page keeps the count and the
// view only shows it, so a caption changed on the window changes nothing the page counts.
#pragma once

#include <cstddef>
#include <cstdint>

class ReceivedBytesView {
public:
    virtual ~ReceivedBytesView() = default;

    virtual void showReceivedBytes(std::uint64_t total) = 0;
};

// The count a page keeps since the last successful connect, shown on its view at every change.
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

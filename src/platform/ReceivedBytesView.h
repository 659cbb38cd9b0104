// A mode page's counter of the bytes received from the caster: the page keeps the count and the
// view only shows it, so a caption changed on the window changes nothing the page counts.
#pragma once

#include <cstdint>

class ReceivedBytesView {
public:
    virtual ~ReceivedBytesView() = default;

    virtual void showReceivedBytes(std::uint64_t total) = 0;
};

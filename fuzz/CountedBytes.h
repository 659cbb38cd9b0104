// A page's received-bytes counter in a harness: it sums what it is told, for the harness to
// compare with the bytes it fed.
#pragma once

#include "platform/ReceivedBytesView.h"

#include <cstdint>

class CountedBytes final : public ReceivedBytesView {
public:
    void addReceivedBytes(int count) override { total += static_cast<std::uint64_t>(count); }
    void resetReceivedBytes() override { total = 0; }

    std::uint64_t total = 0;
};

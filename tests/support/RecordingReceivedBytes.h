// A page's received-bytes counter under test: the count it would show.
#pragma once

#include "platform/ReceivedBytesView.h"

#include <cstdint>

class RecordingReceivedBytes final : public ReceivedBytesView {
public:
    void addReceivedBytes(int count) override { shown += static_cast<std::uint64_t>(count); }
    void resetReceivedBytes() override { shown = 0; }

    std::uint64_t shown = 0;
};

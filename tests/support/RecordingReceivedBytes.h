// A page's received-bytes counter under test: the count it would show.
#pragma once

#include "platform/ReceivedBytesView.h"

#include <cstdint>

class RecordingReceivedBytes final : public ReceivedBytesView {
public:
    void showReceivedBytes(std::uint64_t total) override { shown = total; }

    std::uint64_t shown = 0;
};

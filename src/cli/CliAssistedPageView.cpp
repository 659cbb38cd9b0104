#include "cli/CliAssistedPageView.h"

#include <array>

namespace {

// The items of the send-order boxes, and the one each box starts with in the window.
constexpr std::array<const char*, 6> kSendOrderItems{"0x62", "0x63", "0x64", "0x65", "0x6A", "0x6B"};
constexpr std::array<int, 6> kInitialSendOrder{5, 4, 1, 2, 3, 0};

}  // namespace

void CliAssistedPageView::showPosition(std::string_view latitude, std::string_view longitude, std::string_view height) {
    latitude_ = latitude;
    longitude_ = longitude;
    height_ = height;
}

int CliAssistedPageView::sendOrderIndex(int box) const {
    if (box < 1 || box > static_cast<int>(kInitialSendOrder.size())) return -1;
    return kInitialSendOrder[static_cast<std::size_t>(box - 1)];
}

std::string CliAssistedPageView::sendOrderItem(int box) const {
    const int index = sendOrderIndex(box);
    return index < 0 ? std::string() : kSendOrderItems[static_cast<std::size_t>(index)];
}

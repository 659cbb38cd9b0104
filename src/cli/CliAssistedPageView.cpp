/*
 * Keeps the position texts as they are given and answers the resend boxes from the initial send
 * order.
 */
#include "cli/CliAssistedPageView.h"

#include "assist/SendOrder.h"

void CliAssistedPageView::showPosition(std::string_view latitude, std::string_view longitude, std::string_view height) {
    latitude_ = latitude;
    longitude_ = longitude;
    height_ = height;
}

std::optional<std::uint8_t> CliAssistedPageView::sendOrderId(int box) const {
    // Boxes count from 1, so box 1 reads index 0.
    if (box < 1 || box > static_cast<int>(kInitialSendOrder.size())) return std::nullopt;
    return kInitialSendOrder[static_cast<std::size_t>(box - 1)];
}

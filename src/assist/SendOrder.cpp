/*
 * Converts a message id to its box text and back; the way back formats each offered choice and
 * compares, so both directions share one spelling.
 */
#include "assist/SendOrder.h"

#include <algorithm>

std::string sendOrderText(std::uint8_t id) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[id >> 4], kDigits[id & 0x0F]};
}

std::optional<std::uint8_t> sendOrderId(std::string_view text) {
    // The match is exact: "0x6b" finds nothing, as the digits are upper case.
    const auto* found = std::find_if(kSendOrderChoices.begin(), kSendOrderChoices.end(),
                                     [text](std::uint8_t id) { return sendOrderText(id) == text; });
    if (found == kSendOrderChoices.end()) return std::nullopt;
    return *found;
}

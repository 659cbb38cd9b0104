// The resend's send order as ids: the texts the boxes show read back to their ids, nothing else
// reads as one, and the order at start-up names every message once.
#include "assist/SendOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SendOrderIds, TextsReadBackToTheirIds) {
    for (const std::uint8_t id : kSendOrderChoices) EXPECT_EQ(sendOrderId(sendOrderText(id)), id) << int(id);
    EXPECT_EQ(sendOrderText(0x6A), "0x6A");
    for (const char* text : {"", "0x66", "0x6a", "6A", "0x6A ", "0x062"}) EXPECT_FALSE(sendOrderId(text)) << text;
}

TEST(SendOrderIds, TheInitialOrderNamesEveryMessageOnce) {
    auto initial = kInitialSendOrder;
    auto choices = kSendOrderChoices;
    std::sort(initial.begin(), initial.end());
    std::sort(choices.begin(), choices.end());
    EXPECT_EQ(initial, choices);
    EXPECT_EQ(kInitialSendOrder.front(), binr::kReferenceTimeId);  // the reference time goes first
}

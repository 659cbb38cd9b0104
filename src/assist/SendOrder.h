// The resend's send order: six boxes on the Assisted page, each naming one assistance message by
// its BINR id, shown as "0x62" ... "0x6B". The window's boxes and satprobe start from one order.
#pragma once

#include "binr/BinrMessages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kSendOrderBoxes = 6;

// What every box offers, in the order it lists them.
inline constexpr std::array<std::uint8_t, kSendOrderBoxes> kSendOrderChoices{
    binr::kSatelliteAssistId,  binr::kSystemAssistId,      binr::kCommonAssistId,
    binr::kSystemParametersId, binr::kReferencePositionId, binr::kReferenceTimeId};

// What boxes 1..6 name at start-up.
inline constexpr std::array<std::uint8_t, kSendOrderBoxes> kInitialSendOrder{
    binr::kReferenceTimeId, binr::kReferencePositionId, binr::kSystemAssistId,
    binr::kCommonAssistId,  binr::kSystemParametersId,  binr::kSatelliteAssistId};

// "0x62" for 0x62, as a box shows an id.
std::string sendOrderText(std::uint8_t id);
// The id a box's text names: one of kSendOrderChoices written as sendOrderText writes it; nothing
// for any other text.
std::optional<std::uint8_t> sendOrderId(std::string_view text);

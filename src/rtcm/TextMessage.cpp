/*
 * Reads the fixed fields, then copies the declared number of bytes unchanged, returning nothing if
 * either part runs past the message.
 */
#include "rtcm/TextMessage.h"

#include "rtcm/BitReader.h"

std::optional<TextMessage> readTextMessage(const std::uint8_t* message, std::size_t length) {
    BitReader bits(message, length);
    if (bits.unsignedBits(12) != 1029) return std::nullopt;
    TextMessage out;
    out.stationId = static_cast<int>(bits.unsignedBits(12));
    out.modifiedJulianDay = static_cast<int>(bits.unsignedBits(16));
    out.secondsOfDay = static_cast<int>(bits.unsignedBits(17));
    out.characters = static_cast<int>(bits.unsignedBits(7));
    const int units = static_cast<int>(bits.unsignedBits(8));
    // The fixed fields take 72 bits, so fewer than 9 bytes fail here, before units sizes the text.
    if (bits.overrun()) return std::nullopt;
    out.text.reserve(static_cast<std::size_t>(units));
    for (int i = 0; i < units; ++i) out.text += static_cast<char>(bits.unsignedBits(8));
    if (bits.overrun()) return std::nullopt;
    return out;
}

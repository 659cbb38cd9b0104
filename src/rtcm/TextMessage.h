// RTCM 3's free text (1029): the station's words to its users, dated, in UTF-8. satprobe's JSON
// prints it; the bytes are kept as sent, so a stream that lies about its encoding is shown, not
// trusted (JSON output replaces what is not UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct TextMessage {
    int stationId = 0;
    int modifiedJulianDay = 0;
    int secondsOfDay = 0;  // UTC
    int characters = 0;    // the character count the message declares
    std::string text;      // its code units (bytes), as many as it declares
};

// From the message number on; nothing for another type or a message shorter than it declares.
std::optional<TextMessage> readTextMessage(const std::uint8_t* message, std::size_t length);

// Recognises the caster's reply line: collects bytes up to CR LF and tells whether the line
// begins with "ICY 200 OK". Used by the assisted stream, which keeps the verdict.
#pragma once

#include "platform/OperatorLogView.h"

#include <array>
#include <cstdint>

inline constexpr std::uint8_t ReplyAwaiting = 0;
inline constexpr std::uint8_t ReplyAccepted = 1;
inline constexpr std::uint8_t ReplyRejected = 2;  // any value other than 0 and 1 means rejected

struct ReplyLineReader {
    std::array<std::uint8_t, 1000> line{};
    std::uint16_t position = 0;                     // bytes collected, 0..1000
    std::uint8_t ReplyHeaderState = ReplyAwaiting;  // kept by the assisted stream
};

// Gives one received byte to the reader. Returns 0 while no line has ended, ReplyAccepted when a
// line beginning "ICY 200 OK" ended, ReplyRejected when any other line ended. A line longer
// than the buffer is dropped with a log line and collection starts again.
std::uint8_t feedReplyByte(ReplyLineReader& reader, std::uint8_t byte, OperatorLogView& log);

/*
 * Gathers reply bytes in the reader across calls and, once CR LF arrives, judges the line by its
 * first ten characters; position returns to 0 after each ended line or overflow.
 */
#include "caster/ReplyLineReader.h"

#include <cstring>

std::uint8_t feedReplyByte(ReplyLineReader& reader, std::uint8_t byte, OperatorLogView& log) {
    // A line feed without a carriage return before it is stored like any other byte.
    if (byte == '\n' && reader.position > 0 && reader.line[reader.position - 1] == '\r') {
        log.appendLog("**** NTRIP STRING CAME\r\n");
        const std::size_t length = reader.position - 1u;
        reader.line[length] = 0;
        reader.position = 0;
        static constexpr char kAccepted[] = "ICY 200 OK";
        constexpr std::size_t kAcceptedLength = sizeof kAccepted - 1;
        const bool accepted =
            length >= kAcceptedLength && std::memcmp(reader.line.data(), kAccepted, kAcceptedLength) == 0;
        return accepted ? ReplyAccepted : ReplyRejected;
    }
    // The byte that finds all 1000 places taken is dropped along with them.
    if (reader.position >= reader.line.size()) {
        log.appendLog("*****NTRIP BUFFER OVERFLOW...");
        reader.position = 0;
        return 0;
    }
    reader.line[reader.position++] = byte;
    return 0;
}

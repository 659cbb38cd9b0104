/*
 * Collects the dump in one string, three characters a byte, for a single appendLog() call; a count
 * of zero or less passes empty text.
 */
#include "platform/LogHexDump.h"

#include <string>

void logHexDump(OperatorLogView& log, const std::uint8_t* bytes, int count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(count > 0 ? static_cast<std::size_t>(count) * 3 : 0);
    for (int i = 0; i < count; ++i) {
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 0x0F];
        line += ' ';
    }
    log.appendLog(line);
}

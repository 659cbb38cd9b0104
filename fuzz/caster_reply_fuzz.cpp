// The caster's reply line, byte by byte as the assisted stream feeds it, and judged whole as
// the caster link judges a connection's first line.
#include "DroppedLog.h"
#include "caster/ReplyLineReader.h"
#include "caster/ReplyVerdict.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DroppedLog log;
    ReplyLineReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t result = feedReplyByte(reader, data[i], log);
        if (reader.position > reader.line.size() || result > ReplyRejected) std::abort();
    }
    std::string line;
    const ReplyVerdict verdict = judgeReplyHead({reinterpret_cast<const char*>(data), size}, line);
    if (verdict == ReplyVerdict::Refused)
        for (const char c : line)
            if (c < 0x20 || c > 0x7E) std::abort();  // what reaches the log is printable
    return 0;
}

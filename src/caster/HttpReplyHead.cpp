/*
 * Scans a reply's header lines from the start on each call and keeps no state between calls. Names
 * and values are trimmed and lower-cased before they are compared.
 */
#include "caster/HttpReplyHead.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    // The unsigned parameter matters: tolower is undefined for negative char values.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

HttpReplyHead readHttpReplyHead(std::string_view received) {
    HttpReplyHead head;
    std::size_t from = 0;
    bool statusLine = true;
    for (;;) {
        const std::size_t end = received.find('\n', from);
        // Without the empty line `complete` stays false and `length` 0, though flags from lines
        // already read may be set.
        if (end == std::string_view::npos) return head;
        std::string_view line = received.substr(from, end - from);
        from = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!statusLine && line.empty()) break;
        statusLine = false;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name = lower(trimmed(line.substr(0, colon)));
        const std::string value = lower(trimmed(line.substr(colon + 1)));
        // Searched anywhere in the value, so "gzip, chunked" counts too.
        if (name == "transfer-encoding" && value.find("chunked") != std::string::npos) head.chunked = true;
        if (name == "content-type" && value.starts_with("gnss/sourcetable")) head.sourcetable = true;
    }
    head.complete = true;
    // `from` is already behind the empty line's LF, so the body starts at this offset.
    head.length = from;
    return head;
}

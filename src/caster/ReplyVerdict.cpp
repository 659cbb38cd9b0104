/*
 * Cuts the first line from the bytes received and compares its beginning with the known replies;
 * what matches none is a refusal, and only then is `line` written.
 */
#include "caster/ReplyVerdict.h"

#include "platform/PeerText.h"

ReplyVerdict judgeReplyHead(std::string_view head, std::string& line) {
    const std::size_t end = head.find('\n');
    // With no line feed yet, 255 bytes still wait for more, while 256 count as accepted.
    if (end == std::string_view::npos)
        return head.size() < kReplyLineLimit ? ReplyVerdict::Incomplete : ReplyVerdict::Accepted;
    std::string_view first = head.substr(0, end);
    if (first.ends_with('\r')) first.remove_suffix(1);

    if (first.starts_with("ICY 200 OK")) return ReplyVerdict::Accepted;
    if (first.starts_with("SOURCETABLE 200 OK")) return ReplyVerdict::Sourcetable;
    // NTRIP 2 casters answer as HTTP/1.1 servers (HTTP/1.0 for some), status 200.
    if ((first.starts_with("HTTP/1.1 200") || first.starts_with("HTTP/1.0 200")) &&
        (first.size() == 12 || first[12] == ' '))
        return ReplyVerdict::Accepted;

    line = printableText(first);
    return ReplyVerdict::Refused;
}

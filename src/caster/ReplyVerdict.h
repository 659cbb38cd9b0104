// Judges the first line of a caster's reply to the request: accepted ("ICY 200 OK", or an
// NTRIP 2 caster's "HTTP/1.1 200 OK"), a sourcetable (the mountpoint is not there), or a
// refusal (a wrong password, any other status). The stream behind an accepted line is the
// corrections; a refusal must not be recorded as if it were, nor retried.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class ReplyVerdict {
    Incomplete,  // the first line has not ended yet
    Accepted,
    Sourcetable,
    Refused,
};

// A first line still without its end after this many bytes is not a reply that can be judged;
// its connection is taken as it comes.
inline constexpr std::size_t kReplyLineLimit = 256;

// Looks at the bytes a connection has received so far. For a refusal, `line` is the first line
// without its line end, with any byte that is not printable ASCII shown as '?'.
ReplyVerdict judgeReplyHead(std::string_view head, std::string& line);

// The operator's text for a refusal, with the caster's `line`.
inline std::string refusalText(std::string_view line) { return "Caster refused the request: " + std::string(line); }

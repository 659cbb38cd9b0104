// Text that came from a peer (a caster, a proxy, an update server) as the log shows it. Every
// byte that is not printable ASCII shows as '?', so a peer can neither break a line, nor move
// the cursor or ring the bell of a terminal that shows the log file; and a line that is the
// peer's own starts with the peer's name, so it cannot pass for one of the bench's lines.
#pragma once

#include <string>
#include <string_view>

// `text` with every byte outside 0x20..0x7E replaced by '?'.
std::string printableText(std::string_view text);

// The lines of `text` (ending in CR LF or LF) for the log, joined by LF: each printable and
// behind "<peer>: ". An empty line stays empty, so the line count is that of `text`.
std::string peerLines(std::string_view peer, std::string_view text);

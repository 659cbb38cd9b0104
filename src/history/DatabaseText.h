// Text read from a history database that other benches share (labels, ports) or said by its
// server (error messages), as the bench shows it on a terminal, in the log and in its labels.
// Such text is the peer's: it must not move a terminal's cursor, ring its bell, break a line or
// turn a line around. Every control character (C0, DEL, C1), line and paragraph separator,
// bidirectional override and every byte of a broken UTF-8 sequence shows as '?', as the bench
// shows any peer's text; other characters stay, so a Cyrillic label still reads as typed.
#pragma once

#include <string>
#include <string_view>

std::string databaseText(std::string_view text);

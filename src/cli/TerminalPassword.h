// Asks the person at the controlling terminal for a password, as passwd and ssh do: the prompt
// and the answer go through /dev/tty, not stdin and stdout (which a script may have redirected),
// and the answer is not echoed. The terminal's settings are put back afterwards, also when the
// prompt is ended by SIGINT or SIGTERM.
#pragma once

#include <optional>
#include <string>

// The line typed after `prompt`, without its line end; nothing when the process has no
// terminal or the terminal closed before a line was typed.
std::optional<std::string> askPasswordOnTerminal(const std::string& prompt);

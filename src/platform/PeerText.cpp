/*
 * Cuts text at its line feeds and passes each line that is not empty through printableText(),
 * behind the peer's name.
 */
#include "platform/PeerText.h"

#include <algorithm>

std::string printableText(std::string_view text) {
    std::string shown(text);
    // Where char is signed, bytes from 0x80 up are negative and fall under the first test.
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c < 0x20 || c > 0x7E; }, '?');
    return shown;
}

std::string peerLines(std::string_view peer, std::string_view text) {
    std::string lines;
    for (std::size_t start = 0;;) {
        const std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        // A CR without an LF after it stays and shows as '?'.
        if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) {
            lines += peer;
            lines += ": ";
            lines += printableText(line);
        }
        if (lf == std::string_view::npos) return lines;
        lines += '\n';
        start = lf + 1;
    }
}

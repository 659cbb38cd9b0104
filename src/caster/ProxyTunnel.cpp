/*
 * Writes the request that asks a proxy for a tunnel and reads the proxy's answer, working on text
 * alone with nothing kept between calls. tunnelOpened needs just the status line.
 * unsupportedProxySchemes goes through the whole reply head, so that a 407 which Basic credentials
 * cannot satisfy can be explained by the schemes it names.
 */
#include "caster/ProxyTunnel.h"

#include "caster/EncodeCredentials.h"

std::string buildProxyConnectRequest(std::string_view target, std::string_view user, std::string_view password) {
    const std::string host(target);
    return "CONNECT " + host + " HTTP/1.1\r\nHost: " + host + "\r\nProxy-Authorization: Basic " +
           basicCredentials(user, password) + "\r\n\r\n";
}

bool tunnelOpened(std::string_view statusLine) {
    if (!statusLine.starts_with("HTTP/")) return false;
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view status = statusLine.substr(space + 1);
    // The length test comes first so that the three digits can be indexed. "HTTP/1.1 200 OK"
    // passes, as does a line ending right after "200"; "2000" fails because its fourth character
    // is not a space.
    if (status.size() < 3 || status[0] != '2') return false;
    const bool digits = status[1] >= '0' && status[1] <= '9' && status[2] >= '0' && status[2] <= '9';
    return digits && (status.size() == 3 || status[3] == ' ');
}

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> unsupportedProxySchemes(std::string_view head) {
    const std::string_view status = head.substr(0, head.find('\n'));
    const std::size_t space = status.find(' ');
    if (!status.starts_with("HTTP/") || space == std::string_view::npos || status.substr(space + 1, 3) != "407")
        return std::nullopt;
    static constexpr std::string_view kHeader = "proxy-authenticate:";
    std::string schemes;
    // `at` is the line feed that ended the previous line, at first the status line's. A last line
    // without a line feed is still read; `at` is then npos and the loop ends.
    for (std::size_t at = head.find('\n'); at != std::string_view::npos && at + 1 < head.size();) {
        const std::size_t start = at + 1;
        at = head.find('\n', start);
        std::string_view line = head.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.size() <= kHeader.size() || !equalNoCase(line.substr(0, kHeader.size()), kHeader)) continue;
        std::string_view value = line.substr(kHeader.size());
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        // The scheme is the value's first word: "Digest realm=..." gives "Digest".
        const std::string_view scheme = value.substr(0, value.find(' '));
        // One Basic line settles it, even after other schemes have been collected.
        if (equalNoCase(scheme, "Basic")) return std::nullopt;
        if (scheme.empty()) continue;
        if (!schemes.empty()) schemes += ", ";
        schemes += scheme;
    }
    if (schemes.empty()) return std::nullopt;
    return schemes;
}

#include "caster/ProxyTunnel.h"

#include "caster/RequestWriter.h"

std::uint16_t buildProxyConnectRequest(char* buffer, std::size_t capacity, std::string_view target,
                                       std::string_view user, std::string_view password) {
    RequestWriter out(buffer, capacity);
    out.put("CONNECT ");
    out.put(target);
    out.put(" HTTP/1.1\r\nHost: ");
    out.put(target);
    out.put("\r\nProxy-Authorization: Basic ");
    out.putCredentials(user, password);
    out.put("\r\n\r\n");
    return out.finish();
}

bool tunnelOpened(std::string_view statusLine) {
    if (!statusLine.starts_with("HTTP/")) return false;
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view status = statusLine.substr(space + 1);
    if (status.size() < 3 || status[0] != '2') return false;
    const bool digits = status[1] >= '0' && status[1] <= '9' && status[2] >= '0' && status[2] <= '9';
    return digits && (status.size() == 3 || status[3] == ' ');
}

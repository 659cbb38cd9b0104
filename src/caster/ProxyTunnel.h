// The HTTP CONNECT exchange that opens a tunnel through a proxy to the caster, so that the
// caster receives the same request as on a direct connection and the proxy credentials go to
// the proxy only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Writes the CONNECT request for `target` (the caster's "address:port") with a
// "Proxy-Authorization: Basic " line for user ":" password, and returns its length. Returns 0
// when it does not fit in `capacity`; nothing is ever written beyond it.
std::uint16_t buildProxyConnectRequest(char* buffer, std::size_t capacity, std::string_view target,
                                       std::string_view user, std::string_view password);

// True for a proxy's status line that opens the tunnel: "HTTP/<version> 2xx ...".
bool tunnelOpened(std::string_view statusLine);

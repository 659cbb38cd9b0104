// The HTTP CONNECT exchange that opens a tunnel through a proxy to the caster, so that the
// caster receives the same request as on a direct connection and the proxy credentials go to
// the proxy only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The CONNECT request for `target` (the caster's "host:port") with a "Proxy-Authorization:
// Basic " line for user ":" password.
std::string buildProxyConnectRequest(std::string_view target, std::string_view user, std::string_view password);

// True for a proxy's status line that opens the tunnel: "HTTP/<version> 2xx ...".
bool tunnelOpened(std::string_view statusLine);

// For a proxy's reply head that asks for authentication ("407", with "Proxy-Authenticate"
// lines) and offers no Basic scheme: the schemes it offers, joined by ", " ("Digest", "NTLM,
// Negotiate"). Nothing for any other head.
std::optional<std::string> unsupportedProxySchemes(std::string_view head);

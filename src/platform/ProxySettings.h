// The HTTP proxy the bench goes through, one type for the caster connection and the update
// download alike: read once from what the operator typed (the proxy window's fields, satprobe's
// --proxy), then used as values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Proxy {
    std::string host;  // a host name, or an address as four numbers without blanks or leading zeros
    std::uint16_t port = 0;
    // Given to the proxy with Basic authentication.
    std::string user;
    std::string password;
};

// What the operator's proxy fields say at one moment: no proxy, a proxy, or (with the proxy
// asked for) what is wrong with the fields, for the log or a message.
struct ProxySettings {
    std::optional<Proxy> proxy;
    std::string problem;
};

// Everything a connection to the caster needs, planned from the operator's fields before
// anything changes: the request, where the TCP connection goes (the caster or the proxy), what
// is sent on it first, and what a TLS caster must prove. A plan that cannot be made names what is wrong with the input.
#pragma once

#include "caster/CasterParams.h"
#include "caster/CasterRequest.h"
#include "caster/CasterRequestFields.h"
#include "caster/NtripOptions.h"
#include "caster/TlsPeer.h"
#include "platform/ProxySettings.h"

#include <cstdint>
#include <string>

// Where the TCP connection goes, what is sent on it before the caster's request, and whether the
// caster is then spoken to over TLS.
struct CasterRoute {
    std::string address;
    std::uint16_t port = 0;
    bool throughProxy = false;
    std::string tunnelRequest;
    TlsPeer tls;
};

struct ConnectPlan {
    CasterParams params;
    CasterRoute route;
    std::string request;
    NtripOptions options;
};

// A stream request names the mountpoint and needs usable options; a sourcetable request leaves
// the mountpoint out and sends no GGA.
enum class ConnectPurpose { Stream, Sourcetable };

// Checks the input and fills `plan`; returns what is wrong with the input, empty when usable.
std::string planConnect(const CasterRequestFields& fields, const ProxySettings& proxy, ConnectPurpose purpose,
                        ConnectPlan& plan);

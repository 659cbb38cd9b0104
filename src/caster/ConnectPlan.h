// Everything a connection to the caster needs, planned from the operator's fields before
// anything changes: the request, where the TCP connection goes (the caster or the proxy), and
// what is sent on it first. A plan that cannot be made names what is wrong with the input.
#pragma once

#include "caster/CasterParams.h"
#include "caster/CasterRequest.h"
#include "caster/CasterRequestFields.h"
#include "caster/NtripOptions.h"
#include "caster/ProxySettings.h"

#include <cstdint>
#include <string>

// Where the TCP connection goes, and what is sent on it before the caster's request.
struct CasterRoute {
    std::string address;
    std::uint16_t port = 0;
    bool throughProxy = false;
    RequestBuffer tunnelRequest{};
    std::uint16_t tunnelRequestLength = 0;
};

struct ConnectPlan {
    CasterParams params{};
    CasterRoute route;
    RequestBuffer request{};
    std::uint16_t requestLength = 0;
    NtripOptions options;
};

// A stream request names the mountpoint and needs usable options; a sourcetable request leaves
// the mountpoint out and sends no GGA.
enum class ConnectPurpose { Stream, Sourcetable };

// Checks the input and fills `plan`; returns what is wrong with the input, empty when usable.
std::string planConnect(const CasterRequestFields& fields, const ProxySettings& proxy, ConnectPurpose purpose,
                        ConnectPlan& plan);

// Opens a connection to the caster along a planned route: the TCP connect, the proxy tunnel
// when there is one, then the caster's request. Shared by the stream session and the
// sourcetable request, each on its own socket. Completes on the socket's events.
#pragma once

#include "caster/CasterSocket.h"
#include "caster/ConnectPlan.h"
#include "platform/OperatorLogView.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// How long a connect waits for the TCP connection, and for the proxy's answer to the tunnel
// request.
struct ConnectWaits {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds proxyAnswer{5000};
};

// Connects `socket` along `route`, opens the tunnel if there is one and sends `request`; `done`
// runs from the event loop with the outcome. A proxy that does not open the tunnel is logged.
// `socket`, `route` and the bytes of `request` must stay as they are until `done` has run.
void openCasterConnection(CasterSocket& socket, const CasterRoute& route, std::string_view request,
                          const ConnectWaits& waits, OperatorLogView& log, std::function<void(bool)> done);

// The log line of a connect that failed.
std::string casterConnectFailure(const CasterSocket& socket, const CasterRoute& route);

/*
 * Runs the connect as a chain of socket callbacks: the TCP connect, then for a proxy the tunnel
 * request and its answer, then TLS when the route uses it, then the caster's request. Each step
 * starts only after the one before it succeeded, and every branch either calls `done` with the
 * outcome or hands it to the next step. A separate function words the failure from what the socket
 * recorded.
 */
#include "caster/CasterConnection.h"

#include "caster/ProxyTunnel.h"
#include "platform/PeerText.h"

namespace {

// Sends the request; to a TLS caster only once it has proven itself.
void sendRequest(CasterSocket& socket, const CasterRoute& route, std::string_view request,
                 std::chrono::milliseconds handshake, std::function<void(bool)> done) {
    if (!route.tls.use) return done(socket.send(request.data(), request.size()));
    socket.secure(route.tls, handshake, [&socket, request, done = std::move(done)](bool secured) {
        done(secured && socket.send(request.data(), request.size()));
    });
}

}  // namespace

void openCasterConnection(CasterSocket& socket, const CasterRoute& route, std::string_view request,
                          const ConnectWaits& waits, OperatorLogView& log, std::function<void(bool)> done) {
    // The callbacks hold `log` by reference, so it too must outlive them, while `waits` is copied
    // in and may be a temporary.
    socket.open(route.address, route.port, waits.connect,
                [&socket, &route, &log, request, waits, done = std::move(done)](bool connected) {
                    if (!connected) return done(false);
                    if (!route.throughProxy) return sendRequest(socket, route, request, waits.connect, done);
                    if (!socket.send(route.tunnelRequest.data(), route.tunnelRequest.size())) return done(false);
                    socket.readReplyHead(waits.proxyAnswer, [&socket, &route, &log, request, waits,
                                                             done](const std::optional<std::string>& head) {
                        if (!head) {
                            log.appendLog("Proxy gave no answer to the tunnel request");
                            return done(false);
                        }
                        // With no line end in the head, find gives npos and the whole head is
                        // taken as the status line.
                        std::string status = head->substr(0, head->find('\n'));
                        if (status.ends_with('\r')) status.pop_back();
                        if (!tunnelOpened(status)) {
                            log.appendLog("Proxy refused the tunnel: " + printableText(status));
                            if (const auto schemes = unsupportedProxySchemes(*head))
                                log.appendLog("Proxy asks for " + printableText(*schemes) +
                                              " authentication; the bench authenticates to a proxy with Basic only");
                            return done(false);
                        }
                        // TLS, if used, runs inside the open tunnel, and the connect wait serves
                        // again as the limit for its handshake.
                        sendRequest(socket, route, request, waits.connect, done);
                    });
                });
}

std::string casterConnectFailure(const CasterSocket& socket, const CasterRoute& route) {
    // A TLS failure is tested first because it brings its own reason; a host not found comes next,
    // and the plain text covers whatever is left.
    if (!socket.tlsFailure().empty()) return "Can't connect to server: " + socket.tlsFailure();
    return socket.hostNotFound() ? "Can't connect to server: " + route.address + " not found"
                                 : "Can't connect to server";
}

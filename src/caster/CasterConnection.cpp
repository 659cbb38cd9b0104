#include "caster/CasterConnection.h"

#include "caster/ProxyTunnel.h"
#include "platform/PeerText.h"

void openCasterConnection(CasterSocket& socket, const CasterRoute& route, std::string_view request,
                          const ConnectWaits& waits, OperatorLogView& log, std::function<void(bool)> done) {
    const std::chrono::milliseconds proxyAnswer = waits.proxyAnswer;
    socket.open(route.address, route.port, waits.connect,
                [&socket, &route, &log, request, proxyAnswer, done = std::move(done)](bool connected) {
                    if (!connected) return done(false);
                    if (!route.throughProxy) return done(socket.send(request.data(), request.size()));
                    if (!socket.send(route.tunnelRequest.data(), route.tunnelRequestLength)) return done(false);
                    socket.readReplyHead(proxyAnswer,
                                         [&socket, &log, request, done](const std::optional<std::string>& status) {
                                             if (!status) {
                                                 log.appendLog("Proxy gave no answer to the tunnel request");
                                                 return done(false);
                                             }
                                             if (!tunnelOpened(*status)) {
                                                 log.appendLog("Proxy refused the tunnel: " + printableText(*status));
                                                 return done(false);
                                             }
                                             done(socket.send(request.data(), request.size()));
                                         });
                });
}

std::string casterConnectFailure(const CasterSocket& socket, const CasterRoute& route) {
    return socket.hostNotFound() ? "Can't connect to server: " + route.address + " not found"
                                 : "Can't connect to server";
}

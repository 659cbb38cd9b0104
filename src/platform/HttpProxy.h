// The proxy parameters of the bench's HTTP client (the version-text download of the update
// check): none at start, set by the proxy window's apply.
#pragma once

#include <QNetworkProxy>
#include <QString>

struct HttpProxy {
    QString server;
    int port = 0;
    QString username;
    QString password;
    bool basicAuthentication = false;

    bool isSet() const { return !server.isEmpty(); }
    // The proxy for a request of the HTTP client: none until a proxy has been applied.
    QNetworkProxy networkProxy() const {
        if (!isSet()) return QNetworkProxy(QNetworkProxy::NoProxy);
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, server, static_cast<quint16>(port));
        if (basicAuthentication) {
            proxy.setUser(username);
            proxy.setPassword(password);
        }
        return proxy;
    }
};

// A loopback TCP port where nothing listens, for a run whose caster must not answer.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

inline QString closedPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return QStringLiteral("1");
    const QString port = QString::number(server.serverPort());
    server.close();
    return port;
}

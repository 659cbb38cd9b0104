// A caster played by the test on a loopback port: it records what each connection sends, and
// sends and closes when the test says so. It runs on the test's thread, so the test lets the
// event loop run (QTest::qWaitFor) for anything to happen.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <sys/socket.h>
#include <vector>

class ScriptedCaster {
public:
    ScriptedCaster() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                const std::size_t index = connections_.size();
                connections_.push_back({socket, {}});
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, index] {
                    connections_[index].received += connections_[index].socket->readAll();
                });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    int connectionCount() const { return static_cast<int>(connections_.size()); }
    const QByteArray& received(int connection) const { return connections_.at(connection).received; }

    // Sends to the latest connection and pushes the bytes onto the wire at once.
    void send(const QByteArray& bytes) {
        QTcpSocket* socket = connections_.back().socket;
        socket->write(bytes);
        socket->flush();
    }

    void closeLatest() { connections_.back().socket->disconnectFromHost(); }

    // Resets the latest connection: with SO_LINGER 0 the close sends RST instead of FIN.
    void resetLatest() {
        QTcpSocket* socket = connections_.back().socket;
        const linger hard{1, 0};
        setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
    }

    // Stops listening and drops every connection: nothing answers on the port any more.
    void shutDown() {
        server_.close();
        for (auto& connection : connections_) connection.socket->abort();
    }

private:
    struct Connection {
        QTcpSocket* socket;  // owned by the server
        QByteArray received;
    };
    QTcpServer server_;
    std::vector<Connection> connections_;
};

// A loopback port on which nothing listens (free at the moment of the call).
inline quint16 freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

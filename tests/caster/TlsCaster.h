// A caster played by the test on a loopback port behind TLS, with a certificate of the test's
// choice: it records what each connection sends once the handshake has succeeded (a client that
// refuses the certificate never becomes a connection), and sends and closes when the test says
// so. It runs on the test's thread, so the test lets the event loop run for anything to happen.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

#include <algorithm>
#include <vector>

class TlsCaster {
public:
    explicit TlsCaster(const QSslConfiguration& configuration) {
        server_.setSslConfiguration(configuration);
        server_.listen(QHostAddress::LocalHost, 0);
        // The server queues a connection only once its handshake has succeeded.
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] { takePending(); });
    }

    quint16 port() const { return server_.serverPort(); }
    int connectionCount() const { return static_cast<int>(connections_.size()); }
    const QByteArray& received(int connection) const { return connections_.at(connection).received; }
    // True while no connection has sent a byte.
    bool receivedNothing() const {
        return std::all_of(connections_.begin(), connections_.end(),
                           [](const Connection& connection) { return connection.received.isEmpty(); });
    }

    // Sends to the latest connection, encrypted, at once.
    void send(const QByteArray& bytes) {
        QSslSocket* socket = connections_.back().socket;
        socket->write(bytes);
        socket->flush();
    }

    // Drops the latest connection without a TLS close: the peer is simply gone.
    void dropLatest() { connections_.back().socket->abort(); }

private:
    void takePending() {
        while (QTcpSocket* next = server_.nextPendingConnection()) {
            auto* socket = static_cast<QSslSocket*>(next);
            const std::size_t index = connections_.size();
            connections_.push_back({socket, socket->readAll()});
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, index] { connections_[index].received += connections_[index].socket->readAll(); });
        }
    }

    struct Connection {
        QSslSocket* socket;  // owned by the server
        QByteArray received;
    };
    QSslServer server_;
    std::vector<Connection> connections_;
};

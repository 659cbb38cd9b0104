// A loopback HTTP/1.1 server for the update tests: serves one scripted reply per path, each
// with its status, body and headers, optionally late, held back (whole or part-way) until the test
// releases it, without a length, with a false length, cut short or without end, and records
// every request head it was sent. Runs on the test's
// own event loop.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class HttpTestServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool announceLength = true;  // send "Content-Length" (the full body's length)
        qsizetype cutAfter = -1;     // close the connection after this many body bytes
        int delayMs = 0;             // wait this long before replying
        QByteArray location;         // a "Location" header, for redirects
        qint64 announced = -1;       // a "Content-Length" of this instead of the body's length
        bool endless = false;        // the body again and again, as fast as it is taken, never closing
        bool held = false;           // hold the reply back until release()
        qsizetype holdAfter = -1;    // when held: send the head and this many body bytes at once
    };

    HttpTestServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    pending_.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    // The base address of this server, as the operator would type it.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    void serve(const QByteArray& path, const Reply& reply) { replies_[path] = reply; }
    // How many replies are held back now.
    std::size_t heldCount() const { return held_.size(); }
    // Sends what held replies hold back.
    void release() {
        for (const auto& send : std::exchange(held_, {})) send();
    }

    // Every request head received, in order, from the request line to the empty line.
    const std::vector<QByteArray>& requests() const { return requests_; }
    int requestCount(const QByteArray& path) const {
        int count = 0;
        for (const QByteArray& request : requests_)
            if (request.startsWith("GET " + path + " ")) ++count;
        return count;
    }

private:
    void readRequest(QTcpSocket* socket) {
        QByteArray& pending = pending_[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = pending.left(end + 4);
        pending_.remove(socket);
        requests_.push_back(head);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray path = requestLine.size() > 1 ? requestLine[1] : QByteArray();
        const Reply reply = replies_.value(path, Reply{404, "not here", true, -1, 0, {}});
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(reply.delayMs, this, [this, target, reply] {
            if (target) answer(*target, reply);
        });
    }

    void answer(QTcpSocket& socket, const Reply& reply) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        if (reply.announced >= 0)
            out += "Content-Length: " + QByteArray::number(reply.announced) + "\r\n";
        else if (reply.announceLength && !reply.endless)
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (!reply.location.isEmpty()) out += "Location: " + reply.location + "\r\n";
        out += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        const QByteArray body = reply.cutAfter < 0 ? reply.body : reply.body.left(reply.cutAfter);
        if (reply.held) {
            const qsizetype now = reply.holdAfter < 0 ? 0 : reply.holdAfter;
            if (reply.holdAfter >= 0) socket.write(out + body.left(now));
            QPointer<QTcpSocket> target(&socket);
            const QByteArray rest = (reply.holdAfter < 0 ? out : QByteArray()) + body.mid(now);
            held_.push_back([target, rest] {
                if (!target) return;
                target->write(rest);
                target->disconnectFromHost();
            });
            return;
        }
        out += body;
        socket.write(out);
        if (reply.endless) {
            // Another copy whenever what is queued runs low, until the client goes away.
            const QByteArray body = reply.body;
            QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, [&socket, body] {
                if (socket.bytesToWrite() < 64 * 1024) socket.write(body);
            });
            return;
        }
        socket.disconnectFromHost();  // after everything written has gone
    }

    QTcpServer server_;
    QMap<QByteArray, Reply> replies_;
    QMap<QTcpSocket*, QByteArray> pending_;
    std::vector<QByteArray> requests_;
    std::vector<std::function<void()>> held_;
};

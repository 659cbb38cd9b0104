// assistance-caster: an NTRIP 1.0 caster on loopback that serves a repeating assistance set
// (BINR frames 0x6B, 0x6A, 0x63, 0x64, 0x65 and one 0x62 per GPS and GLONASS satellite, with
// fabricated bodies of the sizes real ones have), so that the bench's Assisted mode can be tried
// and tested without a caster. Every connection gets "ICY 200 OK" after its request, then the
// whole set again and again.
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QByteArray frame(std::uint8_t id, const QByteArray& body) {
    QByteArray frame;
    frame.append(char(0x10)).append(char(id));
    for (char b : body) {
        frame.append(b);
        if (static_cast<std::uint8_t>(b) == 0x10) frame.append(b);
    }
    frame.append(char(0x10)).append(char(0x03));
    return frame;
}

// A body that starts with the given bytes and goes on with filler.
QByteArray body(int length, QByteArray head) {
    for (int i = static_cast<int>(head.size()); i < length; ++i) head.append(char(0x21 + (i * 7) % 90));
    return head;
}

QByteArray little(std::uint32_t value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(char(value >> (8 * i)));
    return out;
}

QByteArray assistanceSet() {
    QByteArray set;
    // Reference time: system byte, GPS week 2400, time of week 216000000 ms, then the rest.
    set += frame(0x6B, body(15, QByteArray(1, 1) + little(2400, 2) + little(216000000, 4)));
    // Reference position 55.75 N 37.5 E, 150 m, as the 0x6A fixed-point fields.
    set += frame(0x6A, body(20, little(90692, 3) + little(15250, 3) + little(150, 2)));
    set += frame(0x65, body(20, QByteArray(1, 1)));
    set += frame(0x65, body(20, QByteArray(1, 2)));
    set += frame(0x64, body(15, QByteArray()));
    set += frame(0x63, body(900, QByteArray(1, 1)));
    set += frame(0x63, body(650, QByteArray(1, 2)));
    for (int n = 1; n <= 32; ++n) set += frame(0x62, body(100, QByteArray(1, char(1)) + char(n)));
    for (int n = 1; n <= 24; ++n) set += frame(0x62, body(50, QByteArray(1, char(2)) + char(n)));
    return set;
}

void usage() {
    std::puts(
        "Usage: assistance-caster [--port N] [--interval-ms N]\n"
        "An NTRIP 1.0 caster on 127.0.0.1 serving a repeating assistance set in BINR frames to every\n"
        "client, whatever mountpoint it asks for. Prints \"port N\" once it listens.\n"
        "  --port N         TCP port (default: any free port)\n"
        "  --interval-ms N  the set is sent again every N ms (default 1000)\n"
        "  --help           this text");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int port = 0;
    int interval = 1000;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--help") == 0) {
            usage();
            return 0;
        } else if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
            port = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--interval-ms") == 0 && hasValue) {
            interval = std::atoi(argv[++i]);
        } else {
            usage();
            return 2;
        }
    }
    if (interval <= 0 || port < 0 || port > 65535) {
        usage();
        return 2;
    }

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("port %d\n", server.serverPort());
    std::fflush(stdout);

    const QByteArray set = assistanceSet();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* client = server.nextPendingConnection()) {
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            auto* repeat = new QTimer(client);
            auto* request = new QByteArray;
            QObject::connect(client, &QObject::destroyed, [request] { delete request; });
            QObject::connect(repeat, &QTimer::timeout, client, [client, &set] { client->write(set); });
            QObject::connect(client, &QTcpSocket::readyRead, client, [client, repeat, request, &set, interval] {
                if (repeat->isActive()) {
                    client->readAll();
                    return;
                }
                request->append(client->readAll());
                if (!request->contains("\r\n\r\n")) return;
                client->write("ICY 200 OK\r\n");
                client->write(set);
                repeat->start(interval);
            });
        }
    });
    return app.exec();
}

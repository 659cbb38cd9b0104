#include "caster/CasterSocket.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace {
// A proxy's reply head is a few hundred bytes; anything far longer is not one.
constexpr std::size_t kReplyHeadLimit = 8192;
}  // namespace

CasterSocket::CasterSocket() : socket_(std::make_unique<QTcpSocket>()) { socket_->setReadBufferSize(kReadBufferLimit); }

CasterSocket::~CasterSocket() = default;

bool CasterSocket::open(const std::string& address, std::uint16_t port, std::chrono::milliseconds wait) {
    close();
    socket_->connectToHost(QHostAddress(QString::fromStdString(address)), port);
    open_ = socket_->waitForConnected(static_cast<int>(wait.count()));
    if (!open_) socket_->abort();
    return open_;
}

bool CasterSocket::send(const char* bytes, std::size_t count, std::chrono::milliseconds wait) {
    if (!open_) return false;
    if (socket_->write(bytes, static_cast<qint64>(count)) != static_cast<qint64>(count)) return false;
    const QDeadlineTimer deadline(wait);
    while (socket_->bytesToWrite() > 0)
        if (!socket_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
    return true;
}

std::optional<std::string> CasterSocket::readReplyHead(std::chrono::milliseconds wait) {
    if (!open_) return std::nullopt;
    const QDeadlineTimer deadline(wait);
    std::string head;
    while (head.size() < kReplyHeadLimit) {
        if (socket_->bytesAvailable() == 0 &&
            !socket_->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return std::nullopt;
        char c = 0;
        // One byte at a time, so nothing behind the head is taken from the socket.
        while (head.size() < kReplyHeadLimit && socket_->getChar(&c)) {
            head.push_back(c);
            if (head.ends_with("\r\n\r\n") || head.ends_with("\n\n")) {
                const std::size_t end = head.find('\n');
                std::string line = head.substr(0, end);
                if (line.ends_with('\r')) line.pop_back();
                return line;
            }
        }
    }
    return std::nullopt;
}

CasterSocket::ReadStatus CasterSocket::readArrived(std::uint8_t* out, int max, int& count) {
    count = 0;
    if (!open_) return ReadStatus::Gone;
    if (socket_->bytesAvailable() > 0) {
        const qint64 read = socket_->read(reinterpret_cast<char*>(out), max);
        if (read > 0) {
            count = static_cast<int>(read);
            return ReadStatus::Bytes;
        }
    }
    return socket_->state() == QAbstractSocket::ConnectedState ? ReadStatus::NothingNew : ReadStatus::Gone;
}

void CasterSocket::close() {
    open_ = false;
    socket_->abort();
}

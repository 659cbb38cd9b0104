#include "caster/CasterSocket.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {
// A proxy's reply head is a few hundred bytes; anything far longer is not one.
constexpr std::size_t kReplyHeadLimit = 8192;
}  // namespace

CasterSocket::CasterSocket() : socket_(std::make_unique<QTcpSocket>()), limit_(std::make_unique<QTimer>()) {
    socket_->setReadBufferSize(kReadBufferLimit);
    limit_->setSingleShot(true);
    QObject::connect(limit_.get(), &QTimer::timeout, socket_.get(), [this] { finish(false); });
    QObject::connect(socket_.get(), &QTcpSocket::connected, socket_.get(), [this] {
        if (open_ || !pending_) return;
        open_ = true;
        finish(true);
    });
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, socket_.get(),
                     [this](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::HostNotFoundError) hostNotFound_ = true;
                         // The peer closing its side ends a collection; no other operation.
                         if (collecting_ && error == QAbstractSocket::RemoteHostClosedError) return collectAll();
                         if (pending_) finish(false);
                     });
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(), [this] {
        if (!pending_ || !open_) return;
        if (collecting_)
            collectAll();
        else
            collectHead();
    });
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, socket_.get(), [this] {
        if (collecting_) collectAll();
    });
}

CasterSocket::~CasterSocket() {
    pending_ = nullptr;
    socket_->abort();
}

void CasterSocket::finish(bool ok) {
    limit_->stop();
    collecting_ = false;
    // The callback may start the next operation, which sets its own.
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(ok);
}

void CasterSocket::open(const std::string& address, std::uint16_t port, std::chrono::milliseconds wait,
                        std::function<void(bool connected)> done) {
    close();
    hostNotFound_ = false;
    pending_ = [this, done = std::move(done)](bool ok) {
        if (!ok) {
            open_ = false;
            socket_->abort();
        }
        done(ok);
    };
    limit_->start(wait);
    socket_->connectToHost(QString::fromStdString(address), port);
}

bool CasterSocket::send(const char* bytes, std::size_t count) {
    if (!open_) return false;
    return socket_->write(bytes, static_cast<qint64>(count)) == static_cast<qint64>(count);
}

void CasterSocket::readReplyHead(std::chrono::milliseconds wait, std::function<void(std::optional<std::string>)> done) {
    head_.clear();
    headLine_.reset();
    pending_ = [this, done = std::move(done)](bool ok) { done(ok ? headLine_ : std::nullopt); };
    limit_->start(wait);
    // Part of the head may have arrived already.
    if (socket_->bytesAvailable() > 0) collectHead();
}

void CasterSocket::collectHead() {
    char c = 0;
    // One byte at a time, so nothing behind the head is taken from the socket.
    while (head_.size() < kReplyHeadLimit && socket_->getChar(&c)) {
        head_.push_back(c);
        if (head_.ends_with("\r\n\r\n") || head_.ends_with("\n\n")) {
            std::string line = head_.substr(0, head_.find('\n'));
            if (line.ends_with('\r')) line.pop_back();
            headLine_ = std::move(line);
            finish(true);
            return;
        }
    }
    if (head_.size() >= kReplyHeadLimit) finish(false);
}

void CasterSocket::readToEnd(std::chrono::milliseconds wait, std::size_t limit,
                             std::function<bool(std::string_view)> enough,
                             std::function<void(std::string received, bool ended)> done) {
    head_.clear();
    enough_ = std::move(enough);
    collectLimit_ = limit;
    pending_ = [this, done = std::move(done)](bool ended) {
        std::string received = std::move(head_);
        head_.clear();
        done(std::move(received), ended);
    };
    collecting_ = true;
    limit_->start(wait);
    collectAll();
}

void CasterSocket::collectAll() {
    const qint64 room = static_cast<qint64>(collectLimit_ - std::min(collectLimit_, head_.size()));
    head_ += socket_->read(room).toStdString();
    const bool closed = socket_->state() != QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0;
    if (closed || head_.size() >= collectLimit_ || (enough_ && enough_(head_))) finish(true);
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
    pending_ = nullptr;
    collecting_ = false;
    limit_->stop();
    open_ = false;
    socket_->abort();
}

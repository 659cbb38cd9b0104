/*
 * Wraps a Qt socket so that one operation at a time, be it connecting, securing, reading a reply
 * head or collecting a whole reply, ends in a single callback. Each operation stores its callback
 * in `pending_` and starts the shared time limit; Qt's signals or the timer then lead to `finish`,
 * which reports the result. Between operations, arriving bytes stay in the socket until
 * `readArrived` polls them. Securing and sending need a connection opened before.
 */
#include "caster/CasterSocket.h"

#include "caster/CertificatePin.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>

namespace {
// A proxy's reply head is a few hundred bytes; anything far longer is not one.
constexpr std::size_t kReplyHeadLimit = 8192;

// A view without a copy: the byte array must outlive it, so callers keep the digest in a named
// variable.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

QByteArray sha256Of(const QSslCertificate& certificate) { return certificate.digest(QCryptographicHash::Sha256); }

}  // namespace

CasterSocket::CasterSocket() : socket_(std::make_unique<QSslSocket>()), limit_(std::make_unique<QTimer>()) {
    // Bounds the memory: once the buffer is full, Qt stops taking data from the peer until some is
    // read.
    socket_->setReadBufferSize(kReadBufferLimit);
    limit_->setSingleShot(true);
    QObject::connect(limit_.get(), &QTimer::timeout, socket_.get(), [this] { finish(false); });
    QObject::connect(socket_.get(), &QTcpSocket::connected, socket_.get(), [this] {
        if (open_ || !pending_) return;
        open_ = true;
        finish(true);
    });
    // Comes before the handshake is complete. Unless the errors are ignored here, Qt fails the
    // handshake, and the reasons stored below survive because the error handler fills
    // `tlsFailure_` only when it is empty.
    QObject::connect(socket_.get(), &QSslSocket::sslErrors, socket_.get(), [this](const QList<QSslError>& errors) {
        const QByteArray digest = sha256Of(socket_->peerCertificate());
        // A lab caster's own certificate: accepted when it is the one the operator pinned.
        if (!pin_.empty() && !digest.isEmpty() && pinOfDigest(bytesOf(digest)) == pin_) {
            socket_->ignoreSslErrors(errors);
            return;
        }
        std::string reasons;
        for (const QSslError& error : errors) {
            if (!reasons.empty()) reasons += "; ";
            reasons += error.errorString().toStdString();
        }
        tlsFailure_ = "сертификат не подтверждён: " + reasons;
        if (!digest.isEmpty()) tlsFailure_ += " (" + fingerprintText(bytesOf(digest)) + ")";
    });
    QObject::connect(socket_.get(), &QSslSocket::encrypted, socket_.get(), [this] { checkEncrypted(); });
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, socket_.get(),
                     [this](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::HostNotFoundError) hostNotFound_ = true;
                         if (securing_ && tlsFailure_.empty())
                             tlsFailure_ = "TLS: " + socket_->errorString().toStdString();
                         // The peer closing its side ends a collection; no other operation.
                         if (collecting_ && error == QAbstractSocket::RemoteHostClosedError) return collectAll();
                         if (pending_) finish(false);
                     });
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(), [this] {
        // Without a pending read the bytes are left for `readArrived`; during the handshake they
        // are not the caller's either.
        if (!pending_ || !open_ || securing_) return;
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
    // Dropped first, because aborting can emit signals that would otherwise call back into an
    // owner being destroyed.
    pending_ = nullptr;
    socket_->abort();
}

// The single exit of an operation. The callback is taken out first, so a second signal for the
// same event finds nothing to call.
void CasterSocket::finish(bool ok) {
    limit_->stop();
    collecting_ = false;
    securing_ = false;
    // The callback may start the next operation, which sets its own.
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(ok);
}

// Abandons what was running without calling its callback. The wait covers both the name lookup and
// the TCP connection.
void CasterSocket::open(const std::string& address, std::uint16_t port, std::chrono::milliseconds wait,
                        std::function<void(bool connected)> done) {
    close();
    hostNotFound_ = false;
    tlsFailure_.clear();
    pending_ = [this, done = std::move(done)](bool ok) {
        if (!ok) {
            open_ = false;
            // `pending_` is already empty here, so signals raised by the abort cannot report the
            // failure twice.
            socket_->abort();
        }
        done(ok);
    };
    limit_->start(wait);
    socket_->connectToHost(QString::fromStdString(address), port);
}

void CasterSocket::secure(const TlsPeer& peer, std::chrono::milliseconds wait, std::function<void(bool secured)> done) {
    tlsFailure_.clear();
    pin_ = peer.pin;
    QSslConfiguration configuration = socket_->sslConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    socket_->setSslConfiguration(configuration);
    socket_->setPeerVerifyName(QString::fromStdString(peer.verifyName));
    pending_ = [this, done = std::move(done)](bool ok) {
        if (!ok) {
            open_ = false;
            socket_->abort();
        }
        done(ok);
    };
    // Set before the handshake starts, so that an error from here on is recorded as a TLS failure.
    securing_ = true;
    limit_->start(wait);
    socket_->startClientEncryption();
}

void CasterSocket::checkEncrypted() {
    if (!securing_ || !pending_) return;
    const QByteArray digest = sha256Of(socket_->peerCertificate());
    // Checked even when the certificate verified without errors: with a pin set, another valid
    // certificate is still refused. Without a pin, Qt's verification alone decides.
    if (!pin_.empty() && (digest.isEmpty() || pinOfDigest(bytesOf(digest)) != pin_)) {
        tlsFailure_ = "сертификат не подтверждён: it is not the pinned certificate";
        if (!digest.isEmpty()) tlsFailure_ += " (" + fingerprintText(bytesOf(digest)) + ")";
        return finish(false);
    }
    finish(true);
}

// True means that Qt took all bytes into its buffer, not that the peer has them.
bool CasterSocket::send(const char* bytes, std::size_t count) {
    if (!open_) return false;
    return socket_->write(bytes, static_cast<qint64>(count)) == static_cast<qint64>(count);
}

void CasterSocket::readReplyHead(std::chrono::milliseconds wait, std::function<void(std::optional<std::string>)> done) {
    head_.clear();
    completeHead_.reset();
    pending_ = [this, done = std::move(done)](bool ok) { done(ok ? completeHead_ : std::nullopt); };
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
            completeHead_ = head_;
            finish(true);
            return;
        }
    }
    // 8192 bytes without an empty line count as a failure at once, without waiting for the time
    // limit.
    if (head_.size() >= kReplyHeadLimit) finish(false);
}

// A timeout also hands over what has arrived so far, with `ended` false, so the caller can judge
// whether it is enough.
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
    // Called at once, since data or the peer's close may have come before and would give no
    // further signal.
    collectAll();
}

void CasterSocket::collectAll() {
    // The inner minimum keeps the unsigned subtraction from wrapping: with a limit of 1000 and
    // 1200 bytes held, the room is 0.
    const qint64 room = static_cast<qint64>(collectLimit_ - std::min(collectLimit_, head_.size()));
    head_ += socket_->read(room).toStdString();
    const bool closed = socket_->state() != QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0;
    if (closed || head_.size() >= collectLimit_ || (enough_ && enough_(head_))) finish(true);
}

// Hands out buffered bytes before it reports a lost connection, so data sent just before a close
// still arrives.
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

// Drops a pending callback uncalled. The failure details are kept until the next open, so they can
// still be read after closing.
void CasterSocket::close() {
    pending_ = nullptr;
    collecting_ = false;
    securing_ = false;
    limit_->stop();
    open_ = false;
    socket_->abort();
}

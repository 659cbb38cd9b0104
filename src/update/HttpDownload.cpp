#include "update/HttpDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// A server that stops sending for this long ends the transfer, so a dead peer cannot keep the
// bench's update check or download busy for ever.
constexpr int kTransferTimeoutMs = 30000;
}  // namespace

HttpDownload::HttpDownload(const HttpProxy& proxy) : proxy_(proxy) {}

HttpDownload::~HttpDownload() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool HttpDownload::start(const Request& request, Progress progress, Done done) {
    if (running_) return false;
    running_ = true;
    progress_ = std::move(progress);
    done_ = std::move(done);
    received_ = 0;
    writeFailed_ = false;

    QDir().mkpath(QFileInfo(request.file).absolutePath());
    file_ = std::make_unique<QSaveFile>(request.file);
    if (!request.url.isValid() || !file_->open(QIODevice::WriteOnly)) {
        QTimer::singleShot(0, this, [this] { finish(false); });
        return true;
    }

    QNetworkRequest get(request.url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    get.setTransferTimeout(kTransferTimeoutMs);
    // The body as sent: an announced length then counts the bytes that arrive.
    get.setRawHeader("Accept-Encoding", "identity");
    if (!request.accept.isEmpty()) get.setRawHeader("Accept", request.accept);
    if (!request.userAgent.isEmpty()) get.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    manager_.setProxy(proxy_.networkProxy());
    reply_ = manager_.get(get);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpDownload::receive);
    connect(reply_, &QNetworkReply::finished, this, &HttpDownload::complete);
    return true;
}

void HttpDownload::abort() {
    if (reply_) reply_->abort();
}

bool HttpDownload::statusOk() const {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

std::optional<qint64> HttpDownload::announcedLength() const {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid()) return std::nullopt;
    return length.toLongLong();
}

void HttpDownload::receive() {
    const QByteArray bytes = reply_->readAll();
    // An error page is not the file asked for.
    if (!statusOk() || writeFailed_) return;
    if (file_->write(bytes) != bytes.size()) {
        writeFailed_ = true;
        reply_->abort();
        return;
    }
    received_ += bytes.size();
    if (progress_) progress_(received_, announcedLength());
}

void HttpDownload::complete() {
    if (reply_->bytesAvailable() > 0) receive();
    if (!reply_) return;  // a failed write aborted the reply and ended the transfer already
    const std::optional<qint64> total = announcedLength();
    const bool ok = reply_->error() == QNetworkReply::NoError && statusOk() && !writeFailed_ &&
                    (!total || *total == received_);
    reply_->deleteLater();
    reply_ = nullptr;
    finish(ok);
}

void HttpDownload::finish(bool ok) {
    // An uncommitted file is discarded with its temporary copy; an earlier file stays as it was.
    if (ok) ok = file_->commit();
    file_.reset();
    running_ = false;
    progress_ = nullptr;
    const Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(ok);
}

#include "update/HttpDownload.h"

#include "platform/PeerText.h"
#include "update/RedirectRule.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// A server that stops sending for this long ends the transfer, so a dead peer cannot keep the
// bench's update check or download busy for ever.
constexpr int kTransferTimeoutMs = 30000;

// The proxy last applied, for Qt: an HTTP proxy that gets the user name and password with Basic
// authentication; none until one has been applied.
QNetworkProxy networkProxy(const std::optional<Proxy>& proxy) {
    if (!proxy) return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy->host), proxy->port,
                         QString::fromStdString(proxy->user), QString::fromStdString(proxy->password));
}

}  // namespace

HttpDownload::HttpDownload(const std::optional<Proxy>& proxy) : proxy_(proxy) {}

HttpDownload::~HttpDownload() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool HttpDownload::start(const Request& request, Sink sink, Progress progress, Done done) {
    if (running_) return false;
    running_ = true;
    sink_ = std::move(sink);
    progress_ = std::move(progress);
    done_ = std::move(done);
    received_ = 0;
    limit_ = request.limit;
    stopped_.reset();
    current_ = request.url;
    redirects_ = 0;
    failure_.clear();

    if (!request.url.isValid()) {
        failure_ = "no valid address";
        QTimer::singleShot(0, this, [this] { finish(Outcome::Failed); });
        return true;
    }

    get_ = QNetworkRequest(request.url);
    // Redirects come back here as replies of their own; complete() follows those RedirectRule
    // allows.
    get_.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    get_.setTransferTimeout(kTransferTimeoutMs);
    // The body as sent: an announced length then counts the bytes that arrive.
    get_.setRawHeader("Accept-Encoding", "identity");
    if (!request.accept.isEmpty()) get_.setRawHeader("Accept", request.accept);
    if (!request.userAgent.isEmpty()) get_.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    manager_.setProxy(networkProxy(proxy_));
    send();
    return true;
}

void HttpDownload::send() {
    get_.setUrl(current_);
    reply_ = manager_.get(get_);
    reply_->setReadBufferSize(kReadBufferSize);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpDownload::refuseAnnouncedLength);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpDownload::receive);
    connect(reply_, &QNetworkReply::finished, this, &HttpDownload::complete);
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

void HttpDownload::stop(Outcome outcome) {
    stopped_ = outcome;
    // Ends the transfer through complete(), once the reply's own signal has returned: Qt does
    // not expect a reply to be aborted from within its head's signal. What comes meanwhile is
    // dropped.
    QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
}

std::optional<QUrl> HttpDownload::redirectTarget() const {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant location = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute);
    // An aborted or broken reply is not followed anywhere.
    if (reply_->error() != QNetworkReply::NoError || status < 300 || status > 399 || !location.isValid())
        return std::nullopt;
    return current_.resolved(location.toUrl());
}

bool HttpDownload::followRedirect(const QUrl& target) {
    const std::string fromScheme = current_.scheme().toStdString(), fromHost = current_.host().toStdString();
    const std::string toScheme = target.scheme().toStdString(), toHost = target.host().toStdString();
    const std::optional<std::string> refusal =
        ::redirectRefusal({fromScheme, fromHost}, {toScheme, toHost}, ++redirects_);
    if (refusal) {
        // Addresses as sent on the wire: control bytes stay escaped, user names and passwords out.
        const auto shown = [](const QUrl& url) {
            return url.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toStdString();
        };
        failure_ = "redirect from " + shown(current_) + " to " + shown(target) + " refused: " + *refusal;
        return false;
    }
    current_ = target;
    send();
    return true;
}

void HttpDownload::refuseAnnouncedLength() {
    const std::optional<qint64> total = announcedLength();
    if (statusOk() && !stopped_ && total && *total > limit_) stop(Outcome::TooLarge);
}

void HttpDownload::receive() {
    const QByteArray bytes = reply_->readAll();  // at most the read buffer's size
    // An error page is not the file asked for.
    if (!statusOk() || stopped_) return;
    if (bytes.size() > limit_ - received_) return stop(Outcome::TooLarge);
    if (!sink_(bytes.constData(), bytes.size())) {
        failure_ = "the body could not be stored";
        return stop(Outcome::Failed);
    }
    received_ += bytes.size();
    if (progress_) progress_(received_, announcedLength());
}

void HttpDownload::complete() {
    if (reply_->bytesAvailable() > 0 && !stopped_) receive();
    const std::optional<qint64> total = announcedLength();
    const std::optional<QUrl> redirect = stopped_ ? std::nullopt : redirectTarget();
    Outcome outcome = Outcome::Failed;
    if (stopped_) {
        outcome = *stopped_;
    } else if (reply_->error() == QNetworkReply::NoError && statusOk() && (!total || *total == received_)) {
        outcome = Outcome::Done;
    } else if (!redirect) {
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && !statusOk())
            failure_ = "HTTP status " + std::to_string(status);
        else if (reply_->error() != QNetworkReply::NoError)
            failure_ = printableText(reply_->errorString().toStdString());
        else
            failure_ = "the body ended after " + std::to_string(received_) + " of " +
                       (total ? std::to_string(*total) : std::string("?")) + " bytes";
    }
    // Nothing the reply still has queued reaches this transfer, nor the next one.
    reply_->disconnect(this);
    reply_->deleteLater();
    reply_ = nullptr;
    if (redirect && followRedirect(*redirect)) return;
    finish(outcome);
}

void HttpDownload::finish(Outcome outcome) {
    if (outcome == Outcome::TooLarge) failure_ = "more than " + std::to_string(limit_) + " bytes";
    sink_ = nullptr;
    running_ = false;
    progress_ = nullptr;
    const Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(outcome);
}

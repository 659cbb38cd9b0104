// One HTTP GET, on Qt Network so the window keeps running while it lasts. Redirects are followed
// only as RedirectRule allows, and the request goes through the proxy last applied to the bench's
// HTTP client. The body is handed to the caller's sink as it arrives, through a bounded read
// buffer, and its size is bounded: a server that sends without end takes neither memory nor disk
// beyond the limit. It succeeds only with a 2xx status, every announced byte received and every
// byte taken by the sink; what the sink made of a failed body is the caller's to discard. One
// transfer at a time.
#pragma once

#include "platform/ProxySettings.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

class QNetworkReply;

class HttpDownload : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        QByteArray accept;     // the Accept header, when not empty
        QByteArray userAgent;  // the User-Agent header, when not empty
        qint64 limit = 0;      // the most bytes of the body; a longer body is too large
    };
    enum class Outcome { Done, Failed, TooLarge };
    // Takes the next bytes of the body; false when it cannot (a full disk), which ends the transfer
    // as failed.
    using Sink = std::function<bool(const char* bytes, qint64 count)>;
    // Bytes received so far and the length the server announced, if any.
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;
    using Done = std::function<void(Outcome outcome)>;

    explicit HttpDownload(const std::optional<Proxy>& proxy);
    ~HttpDownload() override;

    // Starts a transfer; `done` is called once, later, when it ends. False, with nothing started
    // and `done` never called, while another transfer runs.
    bool start(const Request& request, Sink sink, Progress progress, Done done);
    bool busy() const { return running_; }
    // Ends a running transfer as failed.
    void abort();
    // Why the last transfer failed, for a log line: a redirect it did not follow ("redirect from
    // <address> to <address> refused: <reason>"), the HTTP status or the network's error.
    const std::string& failure() const { return failure_; }

    // The most bytes Qt holds for a reply before the transfer waits for them to be read.
    static constexpr qint64 kReadBufferSize = 64 * 1024;

private:
    void send();
    // Where a redirect reply sends the request; empty for any other reply.
    std::optional<QUrl> redirectTarget() const;
    // Sends the request on to `target` when RedirectRule allows it; false, with the refusal
    // noted, when it does not.
    bool followRedirect(const QUrl& target);
    void refuseAnnouncedLength();
    void receive();
    void stop(Outcome outcome);
    void complete();
    void finish(Outcome outcome);
    bool statusOk() const;
    std::optional<qint64> announcedLength() const;

    const std::optional<Proxy>& proxy_;
    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    Sink sink_;
    Progress progress_;
    Done done_;
    qint64 received_ = 0;
    qint64 limit_ = 0;
    QNetworkRequest get_;
    QUrl current_;  // the address the request is at, after the redirects followed
    int redirects_ = 0;
    std::string failure_;
    std::optional<Outcome> stopped_;  // why the transfer was ended before the server ended it
    bool running_ = false;
};

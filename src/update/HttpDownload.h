// One HTTP GET whose body goes into a file, on Qt Network so the window keeps running while it
// lasts. Redirects are followed only as RedirectRule allows, and the request goes through the
// proxy last applied to the bench's HTTP client. The body is written to a temporary file beside the target as it
// arrives, through a bounded read buffer, and its size is bounded: a server that sends without end takes neither memory
// nor disk beyond the limit. It succeeds only with a 2xx status, every announced byte received (or, when only the
// body's start is wanted, that start) and the file fully written; the file then replaces any earlier one of its name.
// Otherwise nothing of the body is left on disk. One transfer at a time.
#pragma once

#include "platform/HttpProxy.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNetworkReply;

class HttpDownload : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        QString file;          // where the body goes
        QByteArray accept;     // the Accept header, when not empty
        QByteArray userAgent;  // the User-Agent header, when not empty
        qint64 limit = 0;      // the most bytes of the body taken
        // What a body beyond the limit means: too large a file, or enough of it (the
        // transfer then ends with what came up to the limit).
        enum class Beyond { Refuse, KeepStart } beyond = Beyond::Refuse;
    };
    enum class Outcome { Done, Failed, TooLarge };
    // Bytes received so far and the length the server announced, if any.
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;
    using Done = std::function<void(Outcome outcome)>;

    explicit HttpDownload(const HttpProxy& proxy);
    ~HttpDownload() override;

    // Starts a transfer; `done` is called once, later, when it ends. False, with nothing started
    // and `done` never called, while another transfer runs.
    bool start(const Request& request, Progress progress, Done done);
    bool busy() const { return running_; }
    // Ends a running transfer as failed.
    void abort();
    // Why the last transfer ended at a redirect it did not follow ("redirect from <address> to
    // <address> refused: <reason>"); empty when it did not.
    const std::string& redirectRefusal() const { return redirectRefusal_; }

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

    const HttpProxy& proxy_;
    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    Progress progress_;
    Done done_;
    qint64 received_ = 0;
    qint64 limit_ = 0;
    Request::Beyond beyond_ = Request::Beyond::Refuse;
    QNetworkRequest get_;
    QUrl current_;  // the address the request is at, after the redirects followed
    int redirects_ = 0;
    std::string redirectRefusal_;
    std::optional<Outcome> stopped_;  // why the transfer was ended before the server ended it
    bool running_ = false;
};

// One HTTP GET whose body goes into a file, on Qt Network so the window keeps running while it
// lasts. Redirects are followed and the request goes through the proxy last applied to the
// bench's HTTP client. It succeeds only with a 2xx status, every announced byte received and the
// file fully written; the file then replaces any earlier one of its name. Otherwise nothing of
// the body is left on disk. One transfer at a time.
#pragma once

#include "platform/HttpProxy.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

class HttpDownload : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        QString file;          // where the body goes
        QByteArray accept;     // the Accept header, when not empty
        QByteArray userAgent;  // the User-Agent header, when not empty
    };
    // Bytes received so far and the length the server announced, if any.
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;
    using Done = std::function<void(bool ok)>;

    explicit HttpDownload(const HttpProxy& proxy);
    ~HttpDownload() override;

    // Starts a transfer; `done` is called once, later, when it ends. False, with nothing started
    // and `done` never called, while another transfer runs.
    bool start(const Request& request, Progress progress, Done done);
    bool busy() const { return running_; }
    // Ends a running transfer as failed.
    void abort();

private:
    void receive();
    void complete();
    void finish(bool ok);
    bool statusOk() const;
    std::optional<qint64> announcedLength() const;

    const HttpProxy& proxy_;
    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    Progress progress_;
    Done done_;
    qint64 received_ = 0;
    bool writeFailed_ = false;
    bool running_ = false;
};

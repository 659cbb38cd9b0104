// A PostgreSQL server of a test's own: a cluster made with initdb in a temporary folder and run
// with pg_ctl on a free loopback port (its socket in that folder too), trusting the local user
// "bench". Under root, where PostgreSQL refuses to run, the cluster belongs to "nobody" and
// every server command runs as that user. pg_ctl waits until the server accepts connections;
// the server is stopped and its folder removed when the object goes, a failed test included. A
// test may stop it and start it again on the same port.
#pragma once

#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <pwd.h>

#include <string>

class PostgresServer {
public:
    PostgresServer() {
        binaries_ = QDir(QStringLiteral("/usr/lib/postgresql"))
                        .entryList({QStringLiteral("[0-9]*")}, QDir::Dirs, QDir::Name | QDir::Reversed)
                        .value(0);
        if (binaries_.isEmpty()) {
            problem_ = "no PostgreSQL server in /usr/lib/postgresql";
            return;
        }
        binaries_ = QStringLiteral("/usr/lib/postgresql/") + binaries_ + QStringLiteral("/bin/");
        if (!folder_.isValid() || !handOver()) return;
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("bench"),
                                            QStringLiteral("--auth=trust"), QStringLiteral("--no-locale"),
                                            QStringLiteral("-E"), QStringLiteral("UTF8")}))
            return;
        // A port found free may be taken before the server binds it: then another one.
        for (int attempt = 0; attempt < 10; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost)) continue;
            port_ = probe.serverPort();
            probe.close();
            if (start()) return;
            if (!logText().contains(QStringLiteral("could not bind"))) return;
        }
    }

    // Stops the server (its connections dropped at once) and starts it again on the same port,
    // so that a test can take the server away from a client and bring it back.
    bool stop() {
        started_ =
            !run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"),
                                            QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
        return !started_;
    }
    bool start() {
        const QString options = QStringLiteral(
                                    "-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 "
                                    "-c fsync=off")
                                    .arg(port_)
                                    .arg(folder_.path());
        started_ = run(QStringLiteral("pg_ctl"),
                       {QStringLiteral("-D"), data(), QStringLiteral("-l"), log(), QStringLiteral("-o"), options,
                        QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("start")});
        if (started_) problem_.clear();
        return started_;
    }

    ~PostgresServer() {
        if (started_)
            run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"),
                                           QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    }

    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool running() const { return started_; }
    // Why it is not running: the failing command's output and the server's log.
    const std::string& problem() const { return problem_; }
    quint16 port() const { return port_; }
    std::string url(const std::string& database = "postgres") const {
        return "postgresql://bench@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }

    // Rows of a query as psql prints them unaligned, fields separated by '|'.
    QStringList query(const QString& sql) const {
        QProcess psql;
        psql.start(binaries_ + QStringLiteral("psql"),
                   {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_),
                    QStringLiteral("-U"), QStringLiteral("bench"), QStringLiteral("-d"), QStringLiteral("postgres"),
                    QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-c"), sql});
        if (!psql.waitForFinished(60000) || psql.exitCode() != 0)
            return {QStringLiteral("psql failed: ") + QString::fromUtf8(psql.readAllStandardError())};
        return QString::fromUtf8(psql.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString data() const { return folder_.filePath(QStringLiteral("data")); }
    QString log() const { return folder_.filePath(QStringLiteral("server.log")); }

    QString logText() const {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Under root the folder goes to "nobody", who runs the server.
    bool handOver() {
        if (::geteuid() != 0) return true;
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(folder_.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = "cannot hand the server's folder to nobody";
            return false;
        }
        asNobody_ = true;
        return true;
    }

    bool run(const QString& tool, const QStringList& arguments) const {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(folder_.path());
        if (asNobody_) {
            process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                                 QStringLiteral("--"), binaries_ + tool} +
                                                         arguments);
        } else {
            process.start(binaries_ + tool, arguments);
        }
        const bool done =
            process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!done)
            problem_ =
                (tool + QStringLiteral(": ") + QString::fromUtf8(process.readAll()) + QStringLiteral("\n") + logText())
                    .toStdString();
        return done;
    }

    QString binaries_;
    QTemporaryDir folder_;
    bool asNobody_ = false;
    bool started_ = false;
    quint16 port_ = 0;
    mutable std::string problem_;
};

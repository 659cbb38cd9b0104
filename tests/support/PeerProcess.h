// An external peer program (an NTRIP caster, an HTTP proxy) run by a test for its duration,
// found on the PATH, and stopped when the test ends.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include <string>

class PeerProcess {
public:
    explicit PeerProcess(const QString& program) : path_(QStandardPaths::findExecutable(program)) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~PeerProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    bool found() const { return !path_.isEmpty(); }

    bool start(const QStringList& arguments) {
        process_.start(path_, arguments);
        return process_.waitForStarted(5000);
    }

    // Waits until the peer accepts connections on a loopback port.
    bool waitUntilListening(quint16 port) {
        return QTest::qWaitFor(
                   [&] {
                       QTcpSocket probe;
                       probe.connectToHost(QHostAddress::LocalHost, port);
                       const bool up = probe.waitForConnected(200);
                       probe.abort();
                       return up || process_.state() == QProcess::NotRunning;
                   },
                   10000) &&
               process_.state() == QProcess::Running;
    }

    // What the peer has printed so far, for failure messages.
    std::string output() { return process_.readAll().toStdString(); }

private:
    QString path_;
    QProcess process_;
};

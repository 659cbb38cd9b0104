// tinyproxy as the tests' HTTP proxy: Basic authentication as "user" / "pass", loopback only,
// started from a configuration written into the test's folder.
#pragma once

#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

// Writes tinyproxy.conf into `folder` and starts `tinyproxy` on `port`; with `connectPort`, its
// CONNECT tunnels go to that port only. Success once the proxy listens.
inline testing::AssertionResult startTinyproxy(PeerProcess& tinyproxy, const QString& folder, quint16 port,
                                               std::optional<quint16> connectPort = std::nullopt) {
    QFile conf(QDir(folder).filePath(QStringLiteral("tinyproxy.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return testing::AssertionFailure() << "cannot write " << conf.fileName().toStdString();
    QString text = QStringLiteral(
                       "Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                       "BasicAuth user pass\n")
                       .arg(port);
    if (connectPort) text += QStringLiteral("ConnectPort %1\n").arg(*connectPort);
    conf.write((text + QStringLiteral("LogLevel Info\n")).toUtf8());
    conf.close();
    if (!tinyproxy.start({"-d", "-c", conf.fileName()}))
        return testing::AssertionFailure() << "tinyproxy did not start";
    if (!tinyproxy.waitUntilListening(port)) return testing::AssertionFailure() << tinyproxy.output();
    return testing::AssertionSuccess();
}

// RTKLIB's NTRIP caster (str2str) on a loopback port, serving mountpoint MNT to user "user"
// with password "pass", and relaying whatever the test sends to its source connection.
#pragma once

#include "support/PeerProcess.h"
#include "support/ScriptedCaster.h"

#include <QTest>

class Str2strCaster {
public:
    // Starts str2str and waits until it listens and has connected to its source; false (with
    // the reason in `problem`) when that fails or str2str is not installed.
    bool start() {
        if (!process_.found()) {
            problem = "str2str (Debian package rtklib) is not installed";
            return false;
        }
        port = freeLoopbackPort();
        if (!process_.start({"-in", "tcpcli://127.0.0.1:" + QString::number(source_.port()), "-out",
                             "ntripc://user:pass@:" + QString::number(port) + "/MNT"}) ||
            !process_.waitUntilListening(port)) {
            problem = "str2str did not start: " + process_.output();
            return false;
        }
        if (!QTest::qWaitFor([&] { return source_.connectionCount() == 1; }, 10000)) {
            problem = "str2str did not connect to its source";
            return false;
        }
        return true;
    }

    // Hands bytes to the caster, which serves them to its clients.
    void serve(const QByteArray& bytes) { source_.send(bytes); }

    std::string output() { return process_.output(); }

    quint16 port = 0;
    std::string problem;

private:
    ScriptedCaster source_;  // str2str connects here as a client and relays what arrives
    PeerProcess process_{"str2str"};
};

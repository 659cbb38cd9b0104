// A CasterLink on recorded controls, a manual clock and a temporary capture folder, with the
// caster fields filled for a loopback caster and every chunk of every mode recorded.
#pragma once

#include "caster/CasterLink.h"
#include "support/ManualClock.h"
#include "support/RecordingControls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

struct LinkBench {
    QTemporaryDir folder;
    RecordingControls controls;
    ManualClock clock;
    CaptureFiles captures{folder.path().toStdString()};
    DiffTimes diffTimes;
    ProxySettings proxy;
    CasterLink link{controls, clock, captures, diffTimes, [this] { return proxy; }};

    std::vector<std::string> chunks;  // every chunk handed to a mode handler, in order
    int connectResets = 0;
    int connectedResets = 0;
    int disconnectActions = 0;

    LinkBench() {
        clock.setLocal({2026, 12, 15, 12, 0, 0});
        controls.setItemIndex("ProtocolsRadioGroup", static_cast<int>(StreamMode::DIFF));
        controls.setText("LoginEdit", "user");
        controls.setText("PasswordEdit", "pass");
        controls.setText("MNTEdit", "MNT");
        for (const StreamMode mode : {StreamMode::Assisted, StreamMode::DIFF, StreamMode::RTK, StreamMode::BINR})
            link.setChunkHandler(mode, [this](const std::uint8_t* bytes, int count) {
                chunks.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
            });
        link.addConnectReset([this] { ++connectResets; });
        link.addConnectedReset([this] { ++connectedResets; });
        link.addDisconnectAction([this] { ++disconnectActions; });
    }

    void aimAt(quint16 port) {
        controls.setText("IPMaskEdit", "127.  0.  0.  1");
        controls.setText("PortEdit", std::to_string(port));
    }

    // The request the bench must send to the caster at 127.0.0.1:port, written out in full.
    static std::string expectedRequest(quint16 port, const std::string& mountpoint = "MNT",
                                       const std::string& base64 = "dXNlcjpwYXNz") {
        return "GET /" + mountpoint + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
               "\r\nNtrip-Version: Ntrip/1.0\r\nUser-Agent: Ntrip ExampleClient/2.0\r\nAuthorization: Basic " +
               base64 + "\r\nConnection: close\r\n\r\n";
    }

    std::string received() const {
        std::string all;
        for (const std::string& chunk : chunks) all += chunk;
        return all;
    }

    // The operator's connect and the watchdog's reconnect, with the event loop run until the
    // attempt has its outcome.
    void connect() {
        link.ServerConnectButtonClick();
        if (!QTest::qWaitFor([&] { return !link.connecting(); }, 20000)) ADD_FAILURE() << "the connect never ended";
    }
    void reconnect() {
        link.ReconnectTimerTimer();
        if (!QTest::qWaitFor([&] { return !link.connecting(); }, 20000)) ADD_FAILURE() << "the reconnect never ended";
    }

    // Runs the receive pump, letting the event loop run between ticks, until `done` holds or
    // ten seconds have passed.
    bool pumpUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                link.TCPReceiveTimerTimer();
                return done();
            },
            10000);
    }

    // Runs the receive pump for a while, for what must not happen to have its chance.
    void pumpFor(int milliseconds) {
        QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            QTest::qWait(10);
            link.TCPReceiveTimerTimer();
        }
    }

    bool logHas(const std::string& line) const {
        for (const std::string& l : controls.logLines())
            if (l == line) return true;
        return false;
    }
};

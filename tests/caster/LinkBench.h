// A CasterLink on the main window's caster view over recorded controls (its timers among them), a
// manual clock and a temporary capture folder, with the caster fields filled for a loopback caster and every chunk
// of every mode recorded.
#pragma once

#include "app/CasterLinkControls.h"
#include "app/DiffControls.h"
#include "caster/CasterLink.h"
#include "caster/ProxyFields.h"
#include "caster/TimersOnControls.h"
#include "dgps/DiffAgeing.h"
#include "dgps/DiffTimes.h"
#include "support/ManualClock.h"
#include "support/RecordingControls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// A mode's page that hands each chunk to a test's function.
struct ChunkPage : StreamPage {
    std::function<void(std::span<const std::uint8_t>)> onChunk;
    void handleChunk(std::span<const std::uint8_t> chunk) override {
        if (onChunk) onChunk(chunk);
    }
};

struct LinkBench {
    static constexpr std::initializer_list<StreamMode> kAllModes = {StreamMode::Assisted, StreamMode::DIFF,
                                                                    StreamMode::RTK, StreamMode::BINR};

    QTemporaryDir folder;
    RecordingControls controls;
    ManualClock clock;
    CaptureFiles captures{folder.path().toStdString()};
    DiffTimes diffTimes;
    ProxyFields proxy;  // the proxy window's fields
    TimersOnControls timers{controls};
    CasterLinkControls view{controls};
    DiffControls diffView{controls};
    CasterLink link{view, controls, clock, timers, captures, [this] { return readProxyFields(proxy); }};
    NtripSession& session = link.session;
    std::array<ChunkPage, 4> pages;

    std::vector<std::string> chunks;  // every chunk handed to a mode's page, in order
    int connectResets = 0;
    int connectedResets = 0;
    int disconnectActions = 0;

    // Pages are registered for `modes`; the others drop their chunks.
    explicit LinkBench(std::initializer_list<StreamMode> modes = kAllModes) {
        clock.setLocal({2026, 12, 15, 12, 0, 0});
        selectMode(static_cast<int>(StreamMode::DIFF));
        controls.setText("LoginEdit", "user");
        controls.setText("PasswordEdit", "pass");
        controls.setText("MNTEdit", "MNT");
        for (const StreamMode mode : modes) {
            ChunkPage& page = pages[static_cast<std::size_t>(mode)];
            page.onChunk = [this](std::span<const std::uint8_t> chunk) {
                chunks.emplace_back(reinterpret_cast<const char*>(chunk.data()), chunk.size());
            };
            link.dispatcher.setPage(mode, page);
        }
        // As the main window wires it: the DIFF indicators age with every chunk.
        link.dispatcher.addArrivalAction([this] { ageDiffIndicators(diffView, diffTimes, clock.localNow()); });
        session.addConnectReset([this] { ++connectResets; });
        session.addConnectedReset([this] { ++connectedResets; });
        session.addDisconnectAction([this] { ++disconnectActions; });
        // As the main window wires it: the connect inputs follow the reception.
        session.addReceptionListener(view);
    }

    // The operator's choice of a mode by its index on the selector, as the window passes it on.
    void selectMode(int index) {
        controls.setItemIndex("ProtocolsRadioGroup", index);
        link.dispatcher.setMode(view.selectedStreamMode());
    }
    void selectMode(StreamMode mode) { selectMode(static_cast<int>(mode)); }
    void onChunk(StreamMode mode, std::function<void(std::span<const std::uint8_t>)> handler) {
        pages[static_cast<std::size_t>(mode)].onChunk = std::move(handler);
    }

    void aimAt(quint16 port) {
        controls.setText("IPMaskEdit", "127.  0.  0.  1");
        controls.setText("PortEdit", std::to_string(port));
    }

    // The request the bench must send to the caster at 127.0.0.1:port, written out in full.
    static std::string expectedRequest(quint16 port, const std::string& mountpoint = "MNT",
                                       const std::string& base64 = "dXNlcjpwYXNz") {
        return "GET /" + mountpoint + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
               "\r\nNtrip-Version: Ntrip/1.0\r\nUser-Agent: Ntrip ExampleClient/2.0\r\nAuthorization: Basic " + base64 +
               "\r\nConnection: close\r\n\r\n";
    }

    std::string received() const {
        std::string all;
        for (const std::string& chunk : chunks) all += chunk;
        return all;
    }

    // Hands `bytes` to the session as one received chunk.
    void dispatch(std::string_view bytes) {
        session.dispatchChunk({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }

    // Asks for the sourcetable with the caster fields as they stand.
    void fetchSourcetable(SourcetableFetch::Done done) {
        link.sourcetable.fetch(view.requestFields(), std::move(done));
    }

    // The operator's connect and the watchdog's reconnect, with the event loop run until the
    // attempt has its outcome.
    void connect() {
        session.connectToCaster();
        if (!QTest::qWaitFor([&] { return !session.connecting(); }, 20000)) ADD_FAILURE() << "the connect never ended";
    }
    void reconnect() {
        session.reconnectAfterSilence();
        if (!QTest::qWaitFor([&] { return !session.connecting(); }, 20000))
            ADD_FAILURE() << "the reconnect never ended";
    }

    // Runs the receive pump, letting the event loop run between ticks, until `done` holds or
    // ten seconds have passed.
    bool pumpUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                session.pumpReceivedData();
                return done();
            },
            10000);
    }

    // Runs the receive pump for a while, for what must not happen to have its chance.
    void pumpFor(int milliseconds) {
        QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            QTest::qWait(10);
            session.pumpReceivedData();
        }
    }

    bool logHas(const std::string& line) const {
        for (const std::string& l : controls.logLines())
            if (l == line) return true;
        return false;
    }
};

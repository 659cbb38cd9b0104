// The caster side without a window, as its tests set it up: the link on a fake view whose
// caster fields aim at a loopback caster that the test plays, the log's lines, a manual
// clock and scheduler for the session's timers, and a temporary capture folder.
#pragma once

#include "caster/CasterLink.h"
#include "support/FakeCasterLinkView.h"
#include "support/RecordingLog.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/ScriptedCaster.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

struct WindowlessLink {
    WindowlessLink() { view.fields = {"user", "pass", "MNT", "127.0.0.1", std::to_string(caster.port()), {}}; }

    // The operator's connect, run to its outcome; true once the caster has the whole request.
    bool connect() {
        const int connection = caster.connectionCount();
        link.session.connectToCaster();
        if (!QTest::qWaitFor([&] { return !link.session.connecting(); }, 20000)) return false;
        return QTest::qWaitFor(
            [&] { return caster.connectionCount() > connection && caster.received(connection).endsWith("\r\n\r\n"); },
            10000);
    }

    // Runs the receive pump's tick, letting the sockets' events in between, until `done` holds
    // or ten seconds have passed.
    bool pumpUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                link.session.pumpReceivedData();
                return done();
            },
            10000);
    }

    ScriptedCaster caster;
    QTemporaryDir folder;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    CaptureFiles captures{folder.path().toStdString()};
    FakeCasterLinkView view;
    RecordingLog log;
    CasterLink link{view, log, clock, scheduler, captures, [] { return ProxySettings{}; }};
};

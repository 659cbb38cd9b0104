// The caster side of the bench put together: the stream dispatcher with its pages, the NTRIP
// session that feeds it from the caster or a recording, and the sourcetable request on a
// connection of its own, all going through the same proxy. Everything runs on the window
// thread; the session's timers come from the scheduler given, and a window or a front end
// without one wires its buttons to the parts.
#pragma once

#include "stream/CaptureFiles.h"
#include "caster/CasterLinkView.h"
#include "caster/NtripSession.h"
#include "caster/SourcetableFetch.h"
#include "stream/StreamDispatcher.h"
#include "platform/Clock.h"
#include "platform/OperatorLogView.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <functional>

struct CasterLink {
    // All but `proxySettings` and `periods` outlive the link.
    CasterLink(CasterLinkView& view, OperatorLogView& log, const Clock& clock, Scheduler& scheduler,
               CaptureFiles& captures, const std::function<ProxySettings()>& proxySettings,
               const ReceptionPeriods& periods = {})
        : dispatcher([&view](StreamMode mode) { view.showModePage(mode); }, log),
          session(view, log, clock, scheduler, captures, dispatcher, proxySettings, periods),
          sourcetable(log, proxySettings) {}

    // How long a connect, the session's or the sourcetable's, waits for the TCP connection and
    // for the proxy's answer to the tunnel request.
    void setWaitLimits(std::chrono::milliseconds connect, std::chrono::milliseconds proxyAnswer) {
        session.setWaitLimits({connect, proxyAnswer});
        sourcetable.setWaitLimits({connect, proxyAnswer});
    }

    StreamDispatcher dispatcher;
    NtripSession session;
    SourcetableFetch sourcetable;
};

// The caster link of a run without a window: the same NTRIP session, dispatcher and pages as the
// window's, with a view that holds plain values; the session's receive pump and watchdog run on
// timers of a scheduler without a window. The command registers its pages and observers on
// `link()`, connects, and learns through `onEnded` that the reception ended without it: a
// connect that failed, a caster that refused or sent its sourcetable, or the end of an assisted
// set. Reconnects after silence or a lost connection happen as in the window and do not end the
// reception.
#pragma once

#include "caster/CasterLink.h"
#include "cli/CasterOptions.h"
#include "cli/CliLog.h"
#include "platform/QtScheduler.h"

#include <QObject>

#include <chrono>
#include <functional>

class CliCasterLink final : private CasterLinkView {
public:
    // How often the pump takes what arrived; the window's is a second, a command may be quicker.
    static constexpr std::chrono::milliseconds kPumpPeriod{200};

    // `log`, `clock` and `captures` outlive the link. The status line of the caster's reply is
    // kept out of the stream unless `replyLineInStream` (see NtripSession).
    CliCasterLink(CasterOptions options, CliLog& log, const Clock& clock, CaptureFiles& captures,
                  bool replyLineInStream = false);

    CasterLink& link() { return link_; }
    // The mode every chunk is dispatched in.
    void setMode(StreamMode mode) { link_.dispatcher.setMode(mode); }

    // The operator's connect: the reception starts, or ends at once through onEnded.
    void connect();
    // The operator's "Остановить".
    void disconnect();
    // True from connect() until the reception ends, by disconnect() or on its own.
    bool receiving() const { return receiving_; }
    // True once a connect has succeeded since connect().
    bool connected() const { return connected_; }
    // Runs from the event loop when the reception has ended without disconnect().
    void onEnded(std::function<void()> ended) { ended_ = std::move(ended); }
    // Why the reception ended on its own, as the log said it: the failed connect, the refusal.
    std::string endReason() const;

private:
    void setConnectInputsEnabled(bool enabled) override;
    void showReceptionTime(std::string_view) override {}
    void showModePage(StreamMode) override {}
    CasterRequestFields requestFields() const override { return options_.fields; }

    CasterOptions options_;
    CliLog& log_;
    QtScheduler scheduler_{nullptr};
    CasterLink link_;
    QObject endings_;  // delivers the end of the reception from the event loop
    bool receiving_ = false;
    bool connected_ = false;
    bool stopping_ = false;
    std::function<void()> ended_;
};

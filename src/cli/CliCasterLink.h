// The caster link of a run without a window: the same NTRIP session, dispatcher and pages as the
// window's, with a view that holds plain values; the session's receive pump and watchdog run on
// timers of a scheduler without a window. The command registers its pages and observers on
// `link()`, connects, and learns from the session's events, through `onEnded`, that the
// reception ended without it and why: a connect that failed, a caster that refused or sent its
// sourcetable, or the end of an assisted set. Reconnects after silence or a lost connection
// happen as in the window and do not end the reception.
#pragma once

#include "caster/CasterLink.h"
#include "caster/ReceptionListener.h"
#include "caster/ReplyVerdict.h"
#include "cli/CasterOptions.h"
#include "cli/CliLog.h"
#include "platform/QtScheduler.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class CliCasterLink final : private CasterLinkView, private ReceptionListener {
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
    // How the last reception ended; nothing while none has.
    const std::optional<ReceptionEnd>& end() const { return end_; }
    // Why the reception ended on its own, in the words the run shows: the failed connect, the
    // caster's refusal, the missing mountpoint; empty for an end that is no failure.
    std::string endReason() const;

private:
    void showReceptionTime(std::string_view) override {}
    void showModePage(StreamMode) override {}
    CasterRequestFields requestFields() const override { return options_.fields; }
    void started(ReceptionSource) override { connected_ = true; }
    void ended(const ReceptionEnd& end) override;

    CasterOptions options_;
    QtScheduler scheduler_{nullptr};
    CasterLink link_;
    QObject endings_;  // delivers the end of the reception from the event loop
    bool receiving_ = false;
    bool connected_ = false;
    bool stopping_ = false;
    std::optional<ReceptionEnd> end_;
    std::function<void()> ended_;
};

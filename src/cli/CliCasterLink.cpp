/*
 * Runs one reception at a time over the session and keeps how it ended. connect() clears the last
 * run's state before it starts the session, which reports back through started() and ended().
 */
#include "cli/CliCasterLink.h"

CliCasterLink::CliCasterLink(CasterOptions options, CliLog& log, const Clock& clock, CaptureFiles& captures,
                             bool replyLineInStream)
    : options_(std::move(options)),
      link_(
          *this, log, clock, scheduler_, captures, [proxy = options_.proxy] { return proxy; },
          ReceptionPeriods{.pump = kPumpPeriod}) {
    link_.session.setReplyLineInStream(replyLineInStream);
    link_.session.addReceptionListener(*this);
}

void CliCasterLink::connect() {
    receiving_ = true;
    connected_ = false;
    stopping_ = false;
    end_.reset();
    link_.session.connectToCaster();
}

void CliCasterLink::disconnect() {
    // Set before the session is told, so that an end reported during the call is recorded but not
    // announced through onEnded.
    stopping_ = true;
    link_.session.disconnectFromCaster();
    receiving_ = false;
}

std::string CliCasterLink::endReason() const {
    if (!end_) return {};
    switch (end_->reason) {
        case ReceptionEndReason::UnusableInput:
        case ReceptionEndReason::ConnectFailed:
            return end_->detail;
        case ReceptionEndReason::Refused:
            return refusalText(end_->detail);
        case ReceptionEndReason::NoMountpoint:
            return "the caster has no mountpoint " + end_->detail + ": it sent its sourcetable";
        case ReceptionEndReason::Stopped:
        case ReceptionEndReason::AssistanceComplete:
        case ReceptionEndReason::PlaybackEnded:
            break;
    }
    return {};
}

void CliCasterLink::ended(const ReceptionEnd& end) {
    if (!receiving_) return;
    receiving_ = false;
    end_ = end;
    if (stopping_ || !ended_) return;
    // Queued, so the callback never runs inside the session's own call; `endings_` is the context,
    // so a call still waiting is dropped when the link is destroyed.
    QMetaObject::invokeMethod(
        &endings_, [this] { ended_(); }, Qt::QueuedConnection);
}

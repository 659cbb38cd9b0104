#include "cli/CliCasterLink.h"

CliCasterLink::CliCasterLink(CasterOptions options, CliLog& log, const Clock& clock, CaptureFiles& captures,
                             bool replyLineInStream)
    : options_(std::move(options)),
      log_(log),
      link_(
          *this, log, clock, scheduler_, captures, [proxy = options_.proxy] { return proxy; },
          ReceptionPeriods{.pump = kPumpPeriod}) {
    link_.session.setReplyLineInStream(replyLineInStream);
    link_.session.addConnectedReset([this] { connected_ = true; });
}

void CliCasterLink::connect() {
    receiving_ = true;
    connected_ = false;
    stopping_ = false;
    link_.session.connectToCaster();
    // Input the connect refuses before any connection is tried ends the reception as well.
    if (!link_.session.connecting() && !connected_) setConnectInputsEnabled(true);
}

void CliCasterLink::disconnect() {
    stopping_ = true;
    link_.session.disconnectFromCaster();
    receiving_ = false;
}

std::string CliCasterLink::endReason() const {
    // A refusal logs its reason and then the disconnect's own line.
    return log_.lastLine() == "Disconected" ? log_.previousLine() : log_.lastLine();
}

void CliCasterLink::setConnectInputsEnabled(bool enabled) {
    if (!enabled || !receiving_) return;
    receiving_ = false;
    if (stopping_ || !ended_) return;
    QMetaObject::invokeMethod(
        &endings_, [this] { ended_(); }, Qt::QueuedConnection);
}

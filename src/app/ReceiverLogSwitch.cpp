/*
 * Keeps a log of received bytes open while the check box is checked and the port is open. follow()
 * compares that wish with log_ and may be called repeatedly; the port's tap feeds the bytes in.
 */
#include "app/ReceiverLogSwitch.h"

#include "platform/LogFile.h"

ReceiverLogSwitch::ReceiverLogSwitch(QtControls& controls, ReceiverPort& port, const Clock& clock)
    : controls_(controls), port_(port), clock_(clock) {}

ReceiverLogSwitch::~ReceiverLogSwitch() { stop(); }

void ReceiverLogSwitch::follow() {
    const bool wanted = controls_.isChecked("RxLogCheckBox") && port_.IsPortOpen();
    if (!wanted) {
        stop();
        return;
    }
    // Already logging, so the current file goes on.
    if (log_) return;
    path_ = LogFile::NameAt(clock_.localNow(), "receiver");
    log_.emplace(path_, kBound, clock_);
    // On failure no tap is set, and the unchecked box keeps the next follow() from trying again.
    if (const auto problem = log_->open()) {
        log_.reset();
        controls_.setChecked("RxLogCheckBox", false);
        controls_.appendLog("Receiver log: " + *problem);
        return;
    }
    port_.setReceivedTap([this](const std::uint8_t* bytes, std::size_t count) {
        if (log_->append(bytes, count)) return;
        // Said once: the tap goes on taking the bytes, the log no longer writes them.
        if (!controls_.isChecked("RxLogCheckBox")) return;
        controls_.setChecked("RxLogCheckBox", false);
        controls_.appendLog("Receiver log: " + log_->failure());
    });
    controls_.appendLog("Receiver log goes to " + path_);
}

void ReceiverLogSwitch::stop() {
    // The tap uses log_ and this object, so it goes first; the port must outlive the switch.
    port_.setReceivedTap({});
    log_.reset();
}

std::optional<std::string> ReceiverLogSwitch::file() const {
    if (!log_) return std::nullopt;
    return path_;
}

/*
 * Keeps a list of further receivers and places them, after the main one, in the campaign that runs
 * a TTFF series. Each Receiver bundles a port, its settings and the parts that work on it, and
 * serves as their view and prompt, so that their messages end as labelled lines in the operator's
 * log. add, remove and a change of line settings refuse while the campaign runs; otherwise they
 * change the list, rebuild the campaign's order through arrange and then tell the listeners. Port
 * events reach the same listeners through notify.
 */
#include "app/TtffReceivers.h"

#include "app/HandlerGuard.h"
#include "assist/AssistedPageReader.h"
#include "assist/AssistedReceiver.h"
#include "assist/FixMonitorView.h"
#include "platform/Prompt.h"
#include "platform/QtScheduler.h"

#include <algorithm>

// One further receiver: its port on its fixed line, its parts, and the views they talk to. It is
// its own log of traffic, which keeps nothing, its own fix view, which shows nothing, and its own
// prompt, which writes to the operator's log under its label.
class TtffReceivers::Receiver final : private FixMonitorView, private OperatorLogView, private Prompt {
public:
    // The number goes into the timers' names. Tasks run under runGuarded with this receiver's own
    // prompt, so what is reported there becomes a line in the operator's log.
    Receiver(TtffReceivers& owner, TtffReceiverLine line, int number)
        : line_(std::move(line)),
          operatorLog_(owner.log_),
          view_(line_.port, line_.baudRate, line_.parity),
          page_(owner.page_),
          port_(view_, *this, *this),
          scheduler_(
              &owner.timerOwner_,
              [this](const Scheduler::Task& task) { runGuarded(*static_cast<Prompt*>(this), task); },
              "TtffReceiver" + std::to_string(number)),
          parts_(port_, page_, *this, *this, *this, owner.clock_, scheduler_, owner.store_) {
        // The main receiver's transfer runs as the cycle starts; each further one's in an event
        // of its own after it.
        parts_.deferSeriesTransfers();
        // loss_ is settled before notify, so a listener that asks loss() sees the new state: the
        // reason after Lost, empty after Opened or Closed.
        port_.addEventListener([this, &owner](const PortEvent& event) {
            switch (event.kind) {
                case PortEvent::Kind::Opened:
                    loss_.clear();
                    say(line_.port + " connected");
                    break;
                case PortEvent::Kind::Closed:
                    loss_.clear();
                    say(line_.port + " closed");
                    break;
                case PortEvent::Kind::Lost:
                    loss_ = event.reason;
                    say(ReceiverPort::kLostLine + event.reason);
                    break;
            }
            owner.notify();
        });
    }

    TtffReceiverLine& line() { return line_; }
    const std::string& loss() const { return loss_; }
    ReceiverPort& port() { return port_; }
    void join(TtffCampaign& campaign) { parts_.joinSeries(campaign, line_.shownLabel(), line_.port); }

private:
    // The label is read at each call, so a receiver renamed by setLine logs under its new name at
    // once.
    void say(std::string_view text) { operatorLog_.appendLog(line_.shownLabel() + ": " + std::string(text)); }

    void showTimeToFirstFix(std::string_view) override {}
    void setSendOrderEnabled(bool) override {}
    void appendLog(std::string_view) override {}
    void clearLog() override {}
    void deleteLastLogLine() override {}
    void message(std::string_view text) override { say(text); }
    // Nobody is asked: the answer is the default button's, "No".
    bool question(std::string_view text, std::string_view) override {
        say(text);
        return false;
    }
    void exception(std::string_view text) override { say(text); }

    // Members are built in this order, and it matters: view_ reads line_, port_ takes view_, and
    // parts_ takes port_, page_ and scheduler_.
    TtffReceiverLine line_;
    OperatorLogView& operatorLog_;
    FixedLinePortView view_;
    AssistedPageReader page_;
    ReceiverPort port_;
    QtScheduler scheduler_;
    AssistedReceiver parts_;
    std::string loss_;
};

TtffReceivers::TtffReceivers(TtffCampaign& campaign, AssistedReceiver& main, const AssistedPageView& page,
                             const AssistStore& store, OperatorLogView& log, const Clock& clock, QObject& timerOwner)
    : campaign_(campaign), main_(main), page_(page), store_(store), log_(log), clock_(clock), timerOwner_(timerOwner) {}

// Takes the further receivers out of the campaign before the members holding them are destroyed.
// The main receiver, when joined, is the first, so keeping 1 leaves just it.
TtffReceivers::~TtffReceivers() { campaign_.keepReceivers(mainJoined_ ? 1 : 0); }

// The accessors by index use at(), which throws std::out_of_range for an index outside the list.
const TtffReceiverLine& TtffReceivers::line(int index) const { return receivers_.at(index)->line(); }

bool TtffReceivers::isOpen(int index) const { return receivers_.at(index)->port().IsPortOpen(); }

const std::string& TtffReceivers::loss(int index) const { return receivers_.at(index)->loss(); }

bool TtffReceivers::anyOpen() const {
    return std::any_of(receivers_.begin(), receivers_.end(),
                       [](const std::unique_ptr<Receiver>& receiver) { return receiver->port().IsPortOpen(); });
}

// made_ only grows, so a number is not used twice: after receivers 1 and 2, removing 1 and adding
// another gives 3. In setLine the old and the new receiver exist together for a moment, still with
// different timer names.
std::unique_ptr<TtffReceivers::Receiver> TtffReceivers::make(TtffReceiverLine line) {
    return std::make_unique<Receiver>(*this, std::move(line), ++made_);
}

bool TtffReceivers::add(TtffReceiverLine line) {
    if (campaign_.running()) return false;
    receivers_.push_back(make(std::move(line)));
    arrange();
    notify();
    return true;
}

bool TtffReceivers::remove(int index) {
    if (campaign_.running()) return false;
    // Out of the series before it goes, so that the series holds nothing of it.
    std::unique_ptr<Receiver> removed = std::move(receivers_.at(index));
    receivers_.erase(receivers_.begin() + index);
    arrange();
    removed.reset();
    notify();
    return true;
}

// A change of label alone is made in place and works with an open port. A change of port, baud
// rate or parity builds a new Receiver, and the old one is kept until arrange has put the new one
// in its place in the campaign.
bool TtffReceivers::setLine(int index, TtffReceiverLine line) {
    if (campaign_.running()) return false;
    std::unique_ptr<Receiver>& receiver = receivers_.at(index);
    if (!receiver->line().sameLineAs(line)) {
        if (receiver->port().IsPortOpen()) return false;
        std::unique_ptr<Receiver> replaced = std::exchange(receiver, make(std::move(line)));
        arrange();
        replaced.reset();
    } else {
        receiver->line().label = std::move(line.label);
        // The campaign counts the main receiver too when it is joined: index 1 here is its
        // receiver 2 then, and 1 otherwise.
        campaign_.renameReceiver(index + (mainJoined_ ? 1 : 0), receiver->line().shownLabel(), receiver->line().port);
    }
    notify();
    return true;
}

void TtffReceivers::open(int index) { receivers_.at(index)->port().OpenPort(); }

void TtffReceivers::close(int index) { receivers_.at(index)->port().ClosePort(); }

// Empties the campaign and joins again from the start, since the order of joining sets each
// receiver's place. mainJoined_ records the outcome for the index arithmetic in setLine and for
// the destructor. With two further receivers and the main port closed it is false, and the first
// further receiver comes first.
void TtffReceivers::arrange() {
    if (campaign_.running()) return;
    campaign_.keepReceivers(0);
    main_.leaveSeries();
    mainJoined_ = receivers_.empty() || main_.port().IsPortOpen();
    if (mainJoined_) main_.joinSeries(campaign_, {}, {});
    for (const std::unique_ptr<Receiver>& receiver : receivers_) receiver->join(campaign_);
}

// Calls the listeners directly, in the order they were added. A listener must not call onChange
// itself, as growing the vector would invalidate this loop.
void TtffReceivers::notify() {
    for (const auto& listener : listeners_) listener();
}

/*
 * Runs the series as a state machine: BeginCycle appends a cycle record to each receiver and goes
 * to Waiting, EndCycle closes one receiver's record, and the last to close moves the state to
 * Pause or Idle. Fixes, losses and time limits all end in EndCycle, which writes to cycles_.back()
 * and so must be called only for a receiver whose waiting_ is set. During a series each receiver
 * holds a record for every cycle begun, so index i means cycle i + 1 for all of them.
 */
#include "assist/TtffCampaign.h"

#include <algorithm>

TtffCampaign::TtffCampaign(const Clock& clock, AssistancePosition assistancePosition)
    : clock_(clock), assistancePosition_(std::move(assistancePosition)) {}

int TtffCampaign::addReceiver(std::string label, std::string port, Actions actions) {
    if (running()) return -1;
    receivers_.emplace_back(std::move(label), std::move(port), std::move(actions));
    return receiverCount() - 1;
}

void TtffCampaign::keepReceivers(int count) {
    if (running()) return;
    while (receiverCount() > std::max(0, count)) receivers_.pop_back();
}

void TtffCampaign::renameReceiver(int index, std::string label, std::string port) {
    if (running()) return;
    receivers_.at(static_cast<std::size_t>(index)).rename(std::move(label), std::move(port));
}

bool TtffCampaign::Start(const TtffCampaignSettings& settings) {
    if (running() || settings.cycles < 1 || settings.waitLimitSeconds < 1 || settings.pauseSeconds < 0) return false;
    // Looks at the new settings directly, because currentReference() still reads the previous
    // series' settings_ here.
    const bool anyReference = settings.surveyedReference || (assistancePosition_ && assistancePosition_());
    if (settings.accuracyMetres && !anyReference) return false;
    // A receiver without a ready action counts as ready; with no receivers at all, any_of is false
    // and nothing starts.
    const bool anyReady = std::any_of(receivers_.begin(), receivers_.end(), [](const TtffReceiverSeries& receiver) {
        return !receiver.actions_.ready || receiver.actions_.ready();
    });
    if (!anyReady) return false;
    settings_ = settings;
    // Old records must go before BeginCycle, since meanCycleSeconds indexes them by cycle; an old
    // loss_ would be given as the reason in the new series.
    for (TtffReceiverSeries& receiver : receivers_) {
        receiver.cycles_.clear();
        receiver.waiting_ = false;
        receiver.loss_.clear();
    }
    cycleNumber_ = 0;
    stopRequested_ = false;
    BeginCycle();
    return true;
}

void TtffCampaign::Stop() {
    if (!running()) return;
    // While receivers wait, the state stays and the last EndCycle sees this flag; during a pause
    // no EndCycle is due, so the state goes idle here.
    stopRequested_ = true;
    if (state_ == State::Pause) state_ = State::Idle;
    Notify();
}

void TtffCampaign::Tick() {
    if (state_ == State::Waiting && clock_.secondsSince(cycleStart_) >= settings_.waitLimitSeconds) {
        // Taken first: the last one to end may begin the next cycle, whose waits are not late.
        std::vector<TtffReceiverSeries*> late;
        for (TtffReceiverSeries& receiver : receivers_)
            if (receiver.waiting_) late.push_back(&receiver);
        for (TtffReceiverSeries* receiver : late) {
            if (receiver->actions_.stopWaiting) receiver->actions_.stopWaiting();
            EndCycle(*receiver, std::nullopt);
        }
    } else if (state_ == State::Pause && clock_.secondsSince(pauseStart_) >= settings_.pauseSeconds) {
        BeginCycle();
    }
}

TtffReference TtffCampaign::currentReference() const {
    if (settings_.surveyedReference) return {TtffReferenceSource::Surveyed, settings_.surveyedReference};
    if (assistancePosition_)
        if (auto position = assistancePosition_()) return {TtffReferenceSource::Assistance, position};
    return {};
}

bool TtffCampaign::Accepts(int index, const FixReport& fix) {
    TtffReceiverSeries& receiver = receivers_.at(static_cast<std::size_t>(index));
    if (!receiver.waiting_ || !settings_.accuracyMetres) return true;
    TtffCycle& cycle = receiver.cycles_.back();
    // The gate is inclusive: at 10 m, an error of exactly 10 m passes and 10.1 m is coarse. A fix
    // without a position never passes.
    if (fix.position && cycle.reference.position &&
        fixError(*cycle.reference.position, *fix.position).horizontal() <= *settings_.accuracyMetres)
        return true;
    ++cycle.coarseFixes;
    Notify();
    return false;
}

void TtffCampaign::OnFix(int index, const FixReport& fix) {
    TtffReceiverSeries& receiver = receivers_.at(static_cast<std::size_t>(index));
    if (!receiver.waiting_) return;
    // The limit holds however late the tick that would have ended the wait comes.
    if (fix.ttffSeconds > settings_.waitLimitSeconds) {
        // No time and no failure text together mark a timeout; a fix at exactly the limit still
        // counts.
        EndCycle(receiver, std::nullopt);
        return;
    }
    TtffCycle& cycle = receiver.cycles_.back();
    cycle.position = fix.position;
    cycle.receiverRms = fix.receiverRmsMetres;
    if (fix.position && cycle.reference.position) cycle.error = fixError(*cycle.reference.position, *fix.position);
    EndCycle(receiver, fix.ttffSeconds);
}

void TtffCampaign::Lose(int index, std::string reason) {
    TtffReceiverSeries& receiver = receivers_.at(static_cast<std::size_t>(index));
    // Kept even when nothing waits, so that a cycle begun with the port still closed can give this
    // reason. It is copied because the original is moved into the cycle below.
    receiver.loss_ = reason;
    if (!receiver.waiting_) return;
    if (receiver.actions_.stopWaiting) receiver.actions_.stopWaiting();
    EndCycle(receiver, std::nullopt, std::move(reason));
}

void TtffCampaign::BeginCycle() {
    const auto ready = [](const TtffReceiverSeries& receiver) {
        return !receiver.actions_.ready || receiver.actions_.ready();
    };
    if (std::none_of(receivers_.begin(), receivers_.end(), ready)) {
        // Nobody to measure: the series ends instead of recording a cycle of failures.
        state_ = State::Idle;
        Notify();
        return;
    }
    // Counted only once some receiver is ready, so a begin that is given up leaves the number
    // equal to the records held.
    ++cycleNumber_;
    cycleStart_ = clock_.steadyNow();
    const DateTime start = clock_.localNow();
    const TtffReference reference = currentReference();
    std::vector<TtffReceiverSeries*> starting;
    for (TtffReceiverSeries& receiver : receivers_) {
        TtffCycle cycle;
        cycle.number = cycleNumber_;
        cycle.start = start;
        cycle.startSteady = cycleStart_;
        cycle.assisted = settings_.assisted;
        cycle.reference = reference;
        receiver.waiting_ = ready(receiver);
        if (receiver.waiting_)
            starting.push_back(&receiver);
        else
            cycle.failure = receiver.loss_.empty() ? TtffReceiverSeries::kPortClosed : receiver.loss_;
        receiver.cycles_.push_back(std::move(cycle));
    }
    // Set before the actions run: an action that reported a loss at once would reach EndCycle,
    // which needs the waiting flags, the records and the state in place.
    state_ = State::Waiting;
    Notify();
    // Every receiver is restarted before any transfer, so that their fixes are measured alike.
    for (TtffReceiverSeries* receiver : starting)
        if (receiver->actions_.restart) receiver->actions_.restart();
    // After a transfer the fix poll starts at the transfer's end; without one it has to be started
    // here.
    for (TtffReceiverSeries* receiver : starting) {
        if (settings_.assisted) {
            if (receiver->actions_.transfer) receiver->actions_.transfer();
        } else if (receiver->actions_.startWaiting) {
            receiver->actions_.startWaiting();
        }
    }
}

void TtffCampaign::EndCycle(TtffReceiverSeries& receiver, TtffOutcome ttff, std::string failure) {
    // Cleared before anyWaiting() is asked, or the receiver would hold its own cycle open.
    receiver.waiting_ = false;
    receiver.cycles_.back().ttff = ttff;
    receiver.cycles_.back().failure = std::move(failure);
    if (anyWaiting()) {
        Notify();
        return;
    }
    if (stopRequested_ || cycleNumber_ >= settings_.cycles) {
        state_ = State::Idle;
        Notify();
        return;
    }
    state_ = State::Pause;
    pauseStart_ = clock_.steadyNow();
    Notify();
    // Without a pause the next cycle begins inside this call rather than at the next Tick, so on
    // return cycles_.back() may already be a new record.
    if (settings_.pauseSeconds == 0) BeginCycle();
}

bool TtffCampaign::anyWaiting() const {
    return std::any_of(receivers_.begin(), receivers_.end(),
                       [](const TtffReceiverSeries& receiver) { return receiver.waiting_; });
}

void TtffCampaign::Notify() {
    for (const auto& listener : listeners_) listener();
}

int TtffCampaign::finishedCycles() const { return state_ == State::Waiting ? cycleNumber_ - 1 : cycleNumber_; }

// With a limit of 120, fixes after 30 s and 45 s make a 45 s cycle, one timeout makes it 120, and
// a cycle that failed on every port counts as 0.
double TtffCampaign::meanCycleSeconds() const {
    const double limit = settings_.waitLimitSeconds;
    const int ended = finishedCycles();
    if (ended == 0) return limit;
    double sum = 0.0;
    for (int i = 0; i < ended; ++i) {
        // The slowest receiver's time; a port that failed its cycle took none of it.
        double longest = 0.0;
        for (const TtffReceiverSeries& receiver : receivers_) {
            const TtffCycle& cycle = receiver.cycles_[static_cast<std::size_t>(i)];
            if (cycle.failure.empty()) longest = std::max(longest, cycle.ttff.value_or(limit));
        }
        sum += longest;
    }
    return sum / ended;
}

// With 20 cycles, a 10 s pause and a 40 s mean, 15 s into cycle 3 gives 25 + 17 * 50 = 875. In the
// pause after cycle 3, with 4 s gone, it gives 6 + 850 - 10 = 846: the pause under way is already
// in the 850, so it is taken out once.
double TtffCampaign::remainingSeconds() const {
    if (!running()) return 0.0;
    const double pause = settings_.pauseSeconds;
    const double cycleLength = meanCycleSeconds();
    // Cycles not begun yet; each comes after a pause.
    const int toCome = stopRequested_ ? 0 : settings_.cycles - cycleNumber_;
    const double later = toCome * (pause + cycleLength);
    if (state_ == State::Waiting) return std::max(0.0, cycleLength - clock_.secondsSince(cycleStart_)) + later;
    return std::max(0.0, pause - clock_.secondsSince(pauseStart_)) + later - pause;
}

#include "assist/TtffCampaign.h"

#include <algorithm>

TtffError TtffCycle::horizontalError() const {
    if (!error) return std::nullopt;
    return error->horizontal();
}

TtffCampaign::TtffCampaign(const Clock& clock, Actions actions) : clock_(clock), actions_(std::move(actions)) {}

bool TtffCampaign::Start(const TtffCampaignSettings& settings) {
    if (running() || settings.cycles < 1 || settings.waitLimitSeconds < 1 || settings.pauseSeconds < 0) return false;
    const bool anyReference =
        settings.surveyedReference || (actions_.assistancePosition && actions_.assistancePosition());
    if (settings.accuracyMetres && !anyReference) return false;
    settings_ = settings;
    cycles_.clear();
    stopRequested_ = false;
    BeginCycle();
    return true;
}

void TtffCampaign::Stop() {
    if (!running()) return;
    stopRequested_ = true;
    if (state_ == State::Pause) state_ = State::Idle;
    Notify();
}

void TtffCampaign::Tick() {
    if (state_ == State::Waiting && clock_.secondsSince(cycles_.back().startSteady) >= settings_.waitLimitSeconds) {
        if (actions_.stopWaiting) actions_.stopWaiting();
        EndCycle(std::nullopt);
    } else if (state_ == State::Pause && clock_.secondsSince(pauseStart_) >= settings_.pauseSeconds) {
        BeginCycle();
    }
}

TtffReference TtffCampaign::currentReference() const {
    if (settings_.surveyedReference) return {TtffReferenceSource::Surveyed, settings_.surveyedReference};
    if (actions_.assistancePosition)
        if (auto position = actions_.assistancePosition()) return {TtffReferenceSource::Assistance, position};
    return {};
}

bool TtffCampaign::Accepts(const FixReport& fix) {
    if (state_ != State::Waiting || !settings_.accuracyMetres) return true;
    TtffCycle& cycle = cycles_.back();
    if (fix.position && cycle.reference.position &&
        fixError(*cycle.reference.position, *fix.position).horizontal() <= *settings_.accuracyMetres)
        return true;
    ++cycle.coarseFixes;
    Notify();
    return false;
}

void TtffCampaign::OnFix(const FixReport& fix) {
    if (state_ != State::Waiting) return;
    // The limit holds however late the tick that would have ended the wait comes.
    if (fix.ttffSeconds > settings_.waitLimitSeconds) {
        EndCycle(std::nullopt);
        return;
    }
    TtffCycle& cycle = cycles_.back();
    cycle.position = fix.position;
    cycle.receiverRms = fix.receiverRmsMetres;
    if (fix.position && cycle.reference.position) cycle.error = fixError(*cycle.reference.position, *fix.position);
    EndCycle(fix.ttffSeconds);
}

void TtffCampaign::BeginCycle() {
    TtffCycle cycle;
    cycle.number = static_cast<int>(cycles_.size()) + 1;
    cycle.start = clock_.localNow();
    cycle.startSteady = clock_.steadyNow();
    cycle.assisted = settings_.assisted;
    cycle.reference = currentReference();
    cycles_.push_back(cycle);
    state_ = State::Waiting;
    Notify();
    if (actions_.restart) actions_.restart();
    if (settings_.assisted) {
        if (actions_.transfer) actions_.transfer();
    } else if (actions_.startWaiting) {
        actions_.startWaiting();
    }
}

void TtffCampaign::EndCycle(TtffOutcome ttff) {
    cycles_.back().ttff = ttff;
    if (stopRequested_ || static_cast<int>(cycles_.size()) >= settings_.cycles) {
        state_ = State::Idle;
        Notify();
        return;
    }
    state_ = State::Pause;
    pauseStart_ = clock_.steadyNow();
    Notify();
    if (settings_.pauseSeconds == 0) BeginCycle();
}

void TtffCampaign::Notify() {
    for (const auto& listener : listeners_) listener();
}

int TtffCampaign::finishedCycles() const {
    const int all = static_cast<int>(cycles_.size());
    return state_ == State::Waiting ? all - 1 : all;
}

template <class Value>
std::vector<Value> TtffCampaign::ofEndedCycles(Value (*value)(const TtffCycle&), std::optional<bool> assisted) const {
    std::vector<Value> result;
    for (int i = 0; i < finishedCycles(); ++i) {
        const TtffCycle& cycle = cycles_[static_cast<std::size_t>(i)];
        if (!assisted || cycle.assisted == *assisted) result.push_back(value(cycle));
    }
    return result;
}

namespace {

TtffOutcome outcomeOf(const TtffCycle& cycle) { return cycle.ttff; }
TtffError errorOf(const TtffCycle& cycle) { return cycle.horizontalError(); }

}  // namespace

std::vector<TtffOutcome> TtffCampaign::outcomes() const { return ofEndedCycles(&outcomeOf, std::nullopt); }

std::vector<TtffOutcome> TtffCampaign::outcomes(bool assisted) const { return ofEndedCycles(&outcomeOf, assisted); }

std::vector<TtffError> TtffCampaign::errors() const { return ofEndedCycles(&errorOf, std::nullopt); }

std::vector<TtffError> TtffCampaign::errors(bool assisted) const { return ofEndedCycles(&errorOf, assisted); }

double TtffCampaign::remainingSeconds() const {
    if (!running()) return 0.0;
    const double limit = settings_.waitLimitSeconds;
    const double pause = settings_.pauseSeconds;
    double cycleLength = limit;
    if (finishedCycles() > 0) {
        double sum = 0.0;
        for (const auto& outcome : outcomes()) sum += outcome.value_or(limit);
        cycleLength = sum / finishedCycles();
    }
    // Cycles not begun yet; each comes after a pause.
    const int toCome = stopRequested_ ? 0 : settings_.cycles - static_cast<int>(cycles_.size());
    const double later = toCome * (pause + cycleLength);
    if (state_ == State::Waiting)
        return std::max(0.0, cycleLength - clock_.secondsSince(cycles_.back().startSteady)) + later;
    return std::max(0.0, pause - clock_.secondsSince(pauseStart_)) + later - pause;
}

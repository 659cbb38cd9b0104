#include "assist/TtffCampaign.h"

#include <algorithm>

TtffCampaign::TtffCampaign(const Clock& clock, Actions actions) : clock_(clock), actions_(std::move(actions)) {}

bool TtffCampaign::Start(const TtffCampaignSettings& settings) {
    if (running() || settings.cycles < 1 || settings.waitLimitSeconds < 1 || settings.pauseSeconds < 0) return false;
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

void TtffCampaign::OnFix(double ttffSeconds) {
    if (state_ != State::Waiting) return;
    // The limit holds however late the tick that would have ended the wait comes.
    if (ttffSeconds > settings_.waitLimitSeconds) {
        EndCycle(std::nullopt);
        return;
    }
    EndCycle(ttffSeconds);
}

void TtffCampaign::BeginCycle() {
    cycles_.push_back(
        TtffCycle{static_cast<int>(cycles_.size()) + 1, clock_.localNow(), clock_.steadyNow(), settings_.assisted, {}});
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

std::vector<TtffOutcome> TtffCampaign::outcomes() const {
    std::vector<TtffOutcome> result;
    for (int i = 0; i < finishedCycles(); ++i) result.push_back(cycles_[static_cast<std::size_t>(i)].ttff);
    return result;
}

std::vector<TtffOutcome> TtffCampaign::outcomes(bool assisted) const {
    std::vector<TtffOutcome> result;
    for (int i = 0; i < finishedCycles(); ++i) {
        const TtffCycle& cycle = cycles_[static_cast<std::size_t>(i)];
        if (cycle.assisted == assisted) result.push_back(cycle.ttff);
    }
    return result;
}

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

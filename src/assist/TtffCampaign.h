// A TTFF series: cycle after cycle it restarts the receiver, sends the full assistance transfer
// when asked to, waits for the fix monitor's fix up to a limit, and pauses before the next cycle,
// recording each cycle's time to first fix or its timeout. It does none of this itself: it calls
// the actions it is given (the fix monitor's restart and wait, the assisted transfer) and is
// driven by the fix monitor's fixes and a regular Tick, with every time taken from the Clock, so
// a whole series runs against a manual clock without a port. Waits and pauses are measured on the
// steady clock, so that the wall clock being set during a series changes none of them.
//
// Each fix is measured against the series' reference position: a surveyed one from the settings,
// or else the one the assistance sends, taken afresh at each cycle's start. With an accuracy gate,
// a cycle ends only at a fix within the gate's distance of the reference; the fixes before it are
// counted as coarse, and a cycle whose gate is never met times out.
#pragma once

#include "assist/FixError.h"
#include "assist/FixReport.h"
#include "assist/TtffReference.h"
#include "assist/TtffStatistics.h"
#include "platform/Clock.h"

#include <optional>

#include <functional>
#include <vector>

struct TtffCycle {
    int number = 0;               // from 1
    DateTime start = 0;           // local time of day, as shown and saved
    Clock::Steady startSteady{};  // the same moment on the steady clock, for the wait limit
    bool assisted = false;
    TtffOutcome ttff;         // nothing while it runs and when it timed out
    TtffReference reference;  // what the cycle's fixes are measured against
    int coarseFixes = 0;      // fixes beyond the accuracy gate before the one that ended it
    // The fix that ended the cycle: its position, its error against the reference when both are
    // known, and the receiver's own RMS.
    std::optional<GeodeticPosition> position;
    std::optional<FixError> error;
    std::optional<double> receiverRms;

    TtffError horizontalError() const;
};

struct TtffCampaignSettings {
    int cycles = 20;
    int pauseSeconds = 10;
    int waitLimitSeconds = 120;
    bool assisted = true;  // the full transfer after each restart, or none
    TtffCriterion criterion;
    std::optional<double> accuracyMetres;               // the gate; nothing: the first fix ends a cycle
    std::optional<GeodeticPosition> surveyedReference;  // nothing: the assistance's position
};

class TtffCampaign {
public:
    struct Actions {
        std::function<void()> restart;       // the restart command
        std::function<void()> transfer;      // the full transfer, which ends by waiting for the fix
        std::function<void()> startWaiting;  // wait for the fix without a transfer
        std::function<void()> stopWaiting;   // a cycle timed out: stop polling for its fix
        // The reference position the assistance sends the receiver, if there is one.
        std::function<std::optional<GeodeticPosition>()> assistancePosition{};
    };
    enum class State { Idle, Waiting, Pause };

    TtffCampaign(const Clock& clock, Actions actions);

    // Starts a series with these settings and begins its first cycle; nothing while one runs, when
    // the settings ask for no cycle or no time to wait, or for a gate without any reference.
    bool Start(const TtffCampaignSettings& settings);
    // Ends the series after the current cycle; at once during a pause.
    void Stop();
    // Ends the wait at its limit and the pause at its end; call it at least once a second.
    void Tick();
    // Whether a solution the fix monitor found ends the wait: always, but while a cycle with a gate
    // waits, only when it lies within the gate; one that does not is counted as coarse.
    bool Accepts(const FixReport& fix);
    // The fix monitor's fix, with its time from the restart. A fix after the limit is a timeout.
    void OnFix(const FixReport& fix);

    // The reference the settings or, failing them, the assistance give now.
    TtffReference currentReference() const;

    // Runs after every change a window shows: a cycle begun or ended, the series ended.
    void onChange(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    State state() const { return state_; }
    bool running() const { return state_ != State::Idle; }
    bool stopping() const { return stopRequested_; }
    const TtffCampaignSettings& settings() const { return settings_; }
    const std::vector<TtffCycle>& cycles() const { return cycles_; }
    // Cycles that have ended.
    int finishedCycles() const;
    // The outcomes of the ended cycles, of one assistance or all.
    std::vector<TtffOutcome> outcomes() const;
    std::vector<TtffOutcome> outcomes(bool assisted) const;
    // The horizontal errors of the ended cycles beside their outcomes, of one assistance or all.
    std::vector<TtffError> errors() const;
    std::vector<TtffError> errors(bool assisted) const;
    // An estimate of the seconds the series still needs: its cycles still to come at the mean
    // length of those ended so far (the wait limit before the first has ended), plus pauses.
    double remainingSeconds() const;

private:
    void BeginCycle();
    void EndCycle(TtffOutcome ttff);
    template <class Value>
    std::vector<Value> ofEndedCycles(Value (*value)(const TtffCycle&), std::optional<bool> assisted) const;
    void Notify();

    const Clock& clock_;
    Actions actions_;
    std::vector<std::function<void()>> listeners_;
    TtffCampaignSettings settings_;
    std::vector<TtffCycle> cycles_;
    State state_ = State::Idle;
    bool stopRequested_ = false;
    Clock::Steady pauseStart_{};
};

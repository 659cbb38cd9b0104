// A TTFF series over one receiver or several at once: cycle after cycle it restarts every
// receiver, sends each the full assistance transfer when asked to, waits for each one's fix up to
// a limit, and once the slowest has ended its cycle pauses before the next, recording each
// receiver's time to first fix, its timeout, or why its port failed it. It does none of this
// itself: it calls each receiver's actions (the fix monitor's restart and wait, the assisted
// transfer) and is driven by the fix monitors' fixes, the ports' losses and a regular Tick, with
// every time taken from the Clock, so a whole series runs against a manual clock without a port.
// Waits and pauses are measured on the steady clock, so that the wall clock being set during a
// series changes none of them.
//
// Nothing waits on one receiver: a receiver whose port closes or goes away ends its cycle at once
// as a failure with the reason, and each cycle it cannot take (its port still closed) fails the
// same way while the others go on; a port reopened during a pause takes the next cycle. A series
// ends early when no receiver can take a cycle.
//
// Each fix is measured against the series' reference position: a surveyed one from the settings,
// or else the one the assistance sends, taken afresh at each cycle's start. With an accuracy gate,
// a cycle ends only at a fix within the gate's distance of the reference; the fixes before it are
// counted as coarse, and a cycle whose gate is never met times out.
#pragma once

#include "assist/TtffReceiverSeries.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    using Actions = TtffReceiverActions;
    // The reference position the assistance sends the receivers, if there is one.
    using AssistancePosition = std::function<std::optional<GeodeticPosition>()>;
    enum class State { Idle, Waiting, Pause };

    explicit TtffCampaign(const Clock& clock, AssistancePosition assistancePosition = {});

    // Adds a receiver to the series; its index. Nothing while a series runs (-1).
    int addReceiver(std::string label, std::string port, Actions actions);
    // Keeps the first `count` receivers; nothing while a series runs.
    void keepReceivers(int count);
    int receiverCount() const { return static_cast<int>(receivers_.size()); }
    const TtffReceiverSeries& receiver(int index) const { return receivers_.at(static_cast<std::size_t>(index)); }
    // Names a receiver anew; nothing while a series runs.
    void renameReceiver(int index, std::string label, std::string port);

    // Starts a series with these settings and begins its first cycle; nothing while one runs, when
    // the settings ask for no cycle or no time to wait, for a gate without any reference, or when
    // no receiver can take a cycle.
    bool Start(const TtffCampaignSettings& settings);
    // Ends the series after the current cycle; at once during a pause.
    void Stop();
    // Ends each receiver's wait at its limit and the pause at its end; call it at least once a second.
    void Tick();
    // Whether a solution receiver `index`'s fix monitor found ends its wait: always, but while a
    // cycle with a gate waits, only when it lies within the gate; one that does not is counted as
    // coarse.
    bool Accepts(int index, const FixReport& fix);
    // Receiver `index`'s fix, with its time from the restart. A fix after the limit is a timeout.
    void OnFix(int index, const FixReport& fix);
    // Receiver `index`'s port closed or went away for `reason`: its waiting cycle fails now, and so
    // does each later one its port is still closed for.
    void Lose(int index, std::string reason);

    // The reference the settings or, failing them, the assistance give now.
    TtffReference currentReference() const;

    // Runs after every change a window shows: a cycle begun, a receiver's cycle ended, the series
    // ended.
    void onChange(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    State state() const { return state_; }
    bool running() const { return state_ != State::Idle; }
    bool stopping() const { return stopRequested_; }
    const TtffCampaignSettings& settings() const { return settings_; }
    // The number of the cycle under way or last ended; 0 before the first.
    int cycleNumber() const { return cycleNumber_; }
    // Cycles every receiver has ended.
    int finishedCycles() const;
    // When the current cycle began (the pause's end), on the steady clock, and when the pause began.
    Clock::Steady cycleStart() const { return cycleStart_; }
    Clock::Steady pauseStart() const { return pauseStart_; }
    // An estimate of the seconds the series still needs: its cycles still to come at the mean
    // length of those ended so far (the wait limit before the first has ended), plus pauses. A
    // cycle lasts as long as its slowest receiver.
    double remainingSeconds() const;

private:
    void BeginCycle();
    void EndCycle(TtffReceiverSeries& receiver, TtffOutcome ttff, std::string failure = {});
    bool anyWaiting() const;
    double meanCycleSeconds() const;
    void Notify();

    const Clock& clock_;
    AssistancePosition assistancePosition_;
    std::deque<TtffReceiverSeries> receivers_;
    std::vector<std::function<void()>> listeners_;
    TtffCampaignSettings settings_;
    State state_ = State::Idle;
    bool stopRequested_ = false;
    int cycleNumber_ = 0;
    Clock::Steady cycleStart_{};
    Clock::Steady pauseStart_{};
};

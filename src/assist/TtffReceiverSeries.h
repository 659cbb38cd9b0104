// One receiver's part of a TTFF series: its label and port, the actions that restart it, send it
// the assistance and wait for its fix, and its cycles with their outcomes. The series
// (TtffCampaign) begins every receiver's cycle at once and ends each receiver's cycle on its own:
// at its fix, at the wait limit, or when its port goes away, so that no receiver waits on another.
#pragma once

#include "assist/FixError.h"
#include "assist/FixReport.h"
#include "assist/TtffReference.h"
#include "assist/TtffStatistics.h"
#include "platform/Clock.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TtffCycle {
    int number = 0;               // from 1
    DateTime start = 0;           // local time of day, as shown and saved
    Clock::Steady startSteady{};  // the same moment on the steady clock, for the wait limit
    bool assisted = false;
    TtffOutcome ttff;         // nothing while it runs, when it timed out and when it failed
    TtffReference reference;  // what the cycle's fixes are measured against
    int coarseFixes = 0;      // fixes beyond the accuracy gate before the one that ended it
    // Why the cycle ended without a fix before the wait limit: the receiver's port closed or went
    // away. Empty for a fix and for a timeout.
    std::string failure;
    // The fix that ended the cycle: its position, its error against the reference when both are
    // known, and the receiver's own RMS.
    std::optional<GeodeticPosition> position;
    std::optional<FixError> error;
    std::optional<double> receiverRms;

    TtffError horizontalError() const;
};

// What the series does to one receiver.
struct TtffReceiverActions {
    std::function<void()> restart;       // the restart command
    std::function<void()> transfer;      // the full transfer, which ends by waiting for the fix
    std::function<void()> startWaiting;  // wait for the fix without a transfer
    std::function<void()> stopWaiting;   // a cycle timed out: stop polling for its fix
    // Whether the receiver can take a cycle now (its port is open); none: always.
    std::function<bool()> ready{};
};

class TtffReceiverSeries {
public:
    // The failure of a cycle whose receiver's port was closed when it began.
    static constexpr const char* kPortClosed = "the receiver's port is closed";

    TtffReceiverSeries(std::string label, std::string port, TtffReceiverActions actions);

    // Names the receiver (its label for the history and the reports) and its port.
    const std::string& label() const { return label_; }
    const std::string& port() const { return port_; }
    void rename(std::string label, std::string port);

    const std::vector<TtffCycle>& cycles() const { return cycles_; }
    // Its current cycle waits for the fix.
    bool waiting() const { return waiting_; }
    // Cycles that have ended.
    int finishedCycles() const;
    // The outcomes of the ended cycles, of one assistance or all.
    std::vector<TtffOutcome> outcomes() const;
    std::vector<TtffOutcome> outcomes(bool assisted) const;
    // The horizontal errors of the ended cycles beside their outcomes, of one assistance or all.
    std::vector<TtffError> errors() const;
    std::vector<TtffError> errors(bool assisted) const;

private:
    friend class TtffCampaign;

    template <class Value>
    std::vector<Value> ofEndedCycles(Value (*value)(const TtffCycle&), std::optional<bool> assisted) const;

    std::string label_;
    std::string port_;
    TtffReceiverActions actions_;
    std::vector<TtffCycle> cycles_;
    bool waiting_ = false;
    std::string loss_;  // why its port went away last, for the cycles it cannot take since
};

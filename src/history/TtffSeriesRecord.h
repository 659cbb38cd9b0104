// One finished TTFF series as the history keeps it: its settings, the port and the label of the
// receiver or firmware under test, when it began and ended, which reference its fixes were
// measured against, each cycle with its fix's errors and position, and the statistics and verdict
// over all its cycles. Plain C++, so the window and a command-line front end fill and
// read it alike.
#pragma once

#include "assist/TtffCampaign.h"
#include "assist/TtffStatistics.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <vector>

struct TtffSeriesCycle {
    int number = 0;
    DateTime start = 0;  // local time
    bool assisted = false;
    TtffOutcome ttff{};  // nothing: it timed out
    int coarseFixes = 0;
    // The fix's errors against the reference, the receiver's RMS and the fix's position; nothing
    // when unknown (and in series stored before errors were measured).
    std::optional<double> horizontalError{};
    std::optional<double> verticalError{};
    std::optional<double> receiverRms{};
    std::optional<double> latitudeDeg{};
    std::optional<double> longitudeDeg{};
    std::optional<double> heightM{};
};

struct TtffSeriesRecord {
    std::string id;  // the store's key; empty before it is stored
    // The series of the receivers measured side by side in one run share it; empty in series
    // stored before runs were kept.
    std::string runId;
    std::string label;
    std::string port;
    DateTime start = 0;  // local time of the first cycle's start
    DateTime end = 0;    // local time the series ended
    TtffCampaignSettings settings;
    TtffReferenceSource reference = TtffReferenceSource::None;
    std::vector<TtffSeriesCycle> cycles;
    TtffStatistics statistics;
    TtffVerdict verdict;

    // The ended cycles of receiver `receiver` of `campaign`, which has just ended at `end`, with
    // their statistics and verdict.
    static TtffSeriesRecord Of(const TtffCampaign& campaign, int receiver, std::string label, std::string port,
                               DateTime end);
    // The cycles' outcomes and horizontal errors in their order.
    std::vector<TtffOutcome> outcomes() const;
    std::vector<TtffError> errors() const;
};

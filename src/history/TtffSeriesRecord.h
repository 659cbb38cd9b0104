// One finished TTFF series as the history keeps it: its settings, the port and the label of the
// receiver or firmware under test, when it began and ended, each cycle, and the statistics and
// verdict over all its cycles. Plain C++, so the window and a command-line front end fill and
// read it alike.
#pragma once

#include "assist/TtffCampaign.h"
#include "assist/TtffStatistics.h"
#include "platform/DateTime.h"

#include <string>
#include <vector>

struct TtffSeriesCycle {
    int number = 0;
    DateTime start = 0;  // local time
    bool assisted = false;
    TtffOutcome ttff;  // nothing: it timed out
};

struct TtffSeriesRecord {
    std::string id;  // the store's key; empty before it is stored
    std::string label;
    std::string port;
    DateTime start = 0;  // local time of the first cycle's start
    DateTime end = 0;    // local time the series ended
    TtffCampaignSettings settings;
    std::vector<TtffSeriesCycle> cycles;
    TtffStatistics statistics;
    TtffVerdict verdict;

    // The ended cycles of `campaign`, which has just ended at `end`, with their statistics and verdict.
    static TtffSeriesRecord Of(const TtffCampaign& campaign, std::string label, std::string port, DateTime end);
    // The cycles' outcomes in their order.
    std::vector<TtffOutcome> outcomes() const;
};

#include "history/TtffSeriesRecord.h"

TtffSeriesRecord TtffSeriesRecord::Of(const TtffCampaign& campaign, std::string label, std::string port, DateTime end) {
    TtffSeriesRecord record;
    record.label = std::move(label);
    record.port = std::move(port);
    record.end = end;
    record.settings = campaign.settings();
    const int finished = campaign.finishedCycles();
    for (const TtffCycle& cycle : campaign.cycles()) {
        if (cycle.number > finished) break;
        record.cycles.push_back({cycle.number, cycle.start, cycle.assisted, cycle.ttff});
    }
    record.start = record.cycles.empty() ? end : record.cycles.front().start;
    const std::vector<TtffOutcome> outcomes = campaign.outcomes();
    record.statistics = TtffStatistics::Of(outcomes);
    record.verdict = TtffStatistics::Judge(outcomes, record.settings.criterion);
    return record;
}

std::vector<TtffOutcome> TtffSeriesRecord::outcomes() const {
    std::vector<TtffOutcome> result;
    result.reserve(cycles.size());
    for (const TtffSeriesCycle& cycle : cycles) result.push_back(cycle.ttff);
    return result;
}

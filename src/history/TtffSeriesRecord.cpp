/*
 * Copies one receiver's part of a campaign into a plain record that no longer depends on the
 * campaign, converting positions to degrees on the way. Statistics and verdict are computed from
 * the live series and stored beside the cycles, while errors() and outcomes() rebuild the same
 * kind of input from the stored cycles.
 */
#include "history/TtffSeriesRecord.h"

#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

TtffSeriesRecord TtffSeriesRecord::Of(const TtffCampaign& campaign, int receiver, std::string label, std::string port,
                                      DateTime end) {
    const TtffReceiverSeries& series = campaign.receiver(receiver);
    TtffSeriesRecord record;
    record.label = std::move(label);
    record.port = std::move(port);
    record.end = end;
    record.settings = campaign.settings();
    const int finished = series.finishedCycles();
    for (const TtffCycle& cycle : series.cycles()) {
        // Relies on cycles standing in ascending number: with 3 finished, cycle 4 was cut short
        // and ends the copy.
        if (cycle.number > finished) break;
        TtffSeriesCycle kept{cycle.number, cycle.start, cycle.assisted, cycle.ttff};
        kept.coarseFixes = cycle.coarseFixes;
        kept.horizontalError = cycle.horizontalError();
        if (cycle.error) kept.verticalError = cycle.error->up;
        kept.receiverRms = cycle.receiverRms;
        if (cycle.position) {
            kept.latitudeDeg = cycle.position->latitude * kDegreesPerRadian;
            kept.longitudeDeg = cycle.position->longitude * kDegreesPerRadian;
            kept.heightM = cycle.position->height;
        }
        record.cycles.push_back(kept);
    }
    // The first cycle's reference is preferred to the campaign's current one, which may differ by
    // the time the series ends.
    record.reference =
        series.cycles().empty() ? campaign.currentReference().source : series.cycles().front().reference.source;
    // With no finished cycle the record starts and ends at the same moment.
    record.start = record.cycles.empty() ? end : record.cycles.front().start;
    const std::vector<TtffOutcome> outcomes = series.outcomes();
    const std::vector<TtffError> errors = series.errors();
    record.statistics = TtffStatistics::Of(outcomes, errors);
    // Judged by the criterion copied into the record above, so the settings must be filled in
    // first.
    record.verdict = TtffStatistics::Judge(outcomes, record.settings.criterion, errors);
    return record;
}

// Cycles without an error keep an empty entry, so index i here and in outcomes() means the same
// cycle.
std::vector<TtffError> TtffSeriesRecord::errors() const {
    std::vector<TtffError> result;
    result.reserve(cycles.size());
    for (const TtffSeriesCycle& cycle : cycles) result.push_back(cycle.horizontalError);
    return result;
}

std::vector<TtffOutcome> TtffSeriesRecord::outcomes() const {
    std::vector<TtffOutcome> result;
    result.reserve(cycles.size());
    for (const TtffSeriesCycle& cycle : cycles) result.push_back(cycle.ttff);
    return result;
}

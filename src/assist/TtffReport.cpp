/*
 * Writes a whole campaign as one CSV text in three blocks: the ended cycles of each receiver,
 * their statistics split by assistance, and the criterion with its verdicts and the settings
 * behind them. Each row is put together from small helpers that turn a missing value into an empty
 * cell, so the columns stay in place. The numbers come from TtffStatistics, fed with outcome and
 * error lists that match index by index.
 */
#include "assist/TtffReport.h"
#include "platform/DateTime.h"

#include <cstdio>
#include <numbers>
#include <optional>

namespace {

// A number with this many decimals; empty for nothing.
std::string decimals(const std::optional<double>& value, int places) {
    if (!value) return "";
    char text[48];
    // The size passed to snprintf bounds the text, so a very large number is cut short instead of
    // running past the array.
    std::snprintf(text, sizeof text, "%.*f", places, *value);
    return text;
}

// Also formats the error statistics, which are in metres: the three decimals fit both units.
std::string seconds(const std::optional<double>& value) { return decimals(value, 3); }

// The fix's errors, the receiver's RMS and its position, in the columns after the time.
std::string accuracyColumns(const TtffCycle& cycle) {
    constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
    const auto& position = cycle.position;
    // Begins with a comma because it is appended straight to the TTFF cell. All six commas are
    // written even when the cycle has no fix, or the label after them would slip into another
    // column.
    return "," + decimals(cycle.horizontalError(), 3) + "," +
           decimals(cycle.error ? std::optional<double>(cycle.error->up) : std::nullopt, 3) + "," +
           decimals(cycle.receiverRms, 3) + "," +
           decimals(position ? std::optional<double>(position->latitude * kDegreesPerRadian) : std::nullopt, 9) + "," +
           decimals(position ? std::optional<double>(position->longitude * kDegreesPerRadian) : std::nullopt, 9) + "," +
           decimals(position ? std::optional<double>(position->height) : std::nullopt, 3);
}

}  // namespace

namespace {

// The statistics rows of one receiver, its label last.
std::string statisticsRows(const TtffReceiverSeries& receiver, const std::string& tail) {
    std::string csv;
    // Outcomes and errors must be asked for with the same flag: they are paired by index, and
    // different filters would set one cycle's error beside another's time.
    const TtffStatistics assisted = TtffStatistics::Of(receiver.outcomes(true), receiver.errors(true));
    const TtffStatistics unassisted = TtffStatistics::Of(receiver.outcomes(false), receiver.errors(false));
    auto count = [&](const char* name, int a, int u) {
        // The tail closes the row with the receiver's cell and the line break.
        csv += std::string(name) + "," + std::to_string(a) + "," + std::to_string(u) + tail;
    };
    // Taking a pointer to the member lets one name pick the same statistic from both sides, so the
    // two columns cannot come from different fields.
    auto value = [&](const char* name, std::optional<double> TtffStatistics::*field) {
        csv += std::string(name) + "," + seconds(assisted.*field) + "," + seconds(unassisted.*field) + tail;
    };
    count("cycles", assisted.cycles, unassisted.cycles);
    count("fixes", assisted.fixes, unassisted.fixes);
    count("timeouts", assisted.timeouts, unassisted.timeouts);
    value("mean_s", &TtffStatistics::mean);
    value("median_s", &TtffStatistics::median);
    value("stdev_s", &TtffStatistics::standardDeviation);
    value("p68_s", &TtffStatistics::percentile68);
    value("p95_s", &TtffStatistics::percentile95);
    value("min_s", &TtffStatistics::minimum);
    value("max_s", &TtffStatistics::maximum);
    value("h_err_median_m", &TtffStatistics::errorMedian);
    value("h_err_p68_m", &TtffStatistics::error68);
    value("h_err_p95_m", &TtffStatistics::error95);
    value("h_err_max_m", &TtffStatistics::errorMaximum);
    return csv;
}

// A label as one CSV field: quoted when it holds a separator, a quote or a line break.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the text is doubled, as CSV readers expect: a"b,c is written as "a""b,c".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string ttffReport(const TtffCampaign& campaign) {
    std::string csv =
        "cycle,start,assistance,ttff_s,horizontal_error_m,vertical_error_m,receiver_rms_m,latitude_deg,longitude_deg,"
        "height_m,receiver\n";
    for (int index = 0; index < campaign.receiverCount(); ++index) {
        const TtffReceiverSeries& receiver = campaign.receiver(index);
        for (const TtffCycle& cycle : receiver.cycles()) {
            // A cycle still waiting has no result yet and gets no row. Numbers count from 1, so
            // with five cycles and the last one waiting, four have ended and the loop stops at
            // number 5.
            if (cycle.number > receiver.finishedCycles()) break;
            // The time is tested first; without one, only the failure text tells a lost port from
            // a reached wait limit.
            const std::string ttff = cycle.ttff ? seconds(cycle.ttff) : cycle.failure.empty() ? "timeout" : "failed";
            csv += std::to_string(cycle.number) + "," + formatDateTime(cycle.start) + "," +
                   (cycle.assisted ? "full" : "none") + "," + ttff + accuracyColumns(cycle) + "," +
                   field(receiver.label()) + "\n";
        }
    }
    csv += "\nstatistic,assisted,unassisted,receiver\n";
    for (int index = 0; index < campaign.receiverCount(); ++index)
        csv += statisticsRows(campaign.receiver(index), "," + field(campaign.receiver(index).label()) + "\n");

    const TtffCriterion& criterion = campaign.settings().criterion;
    char head[128];
    // With 95 and 20 this gives "criterion,95 % within 20 s"; a limit of 5 metres then adds " and
    // 5 m" to the same cell.
    std::snprintf(head, sizeof head, "\ncriterion,%g %% within %g s", criterion.percentile, criterion.limitSeconds);
    csv += head;
    if (criterion.limitMetres) {
        std::snprintf(head, sizeof head, " and %g m", *criterion.limitMetres);
        csv += head;
    }
    csv += "\n";
    for (int index = 0; index < campaign.receiverCount(); ++index) {
        const TtffReceiverSeries& receiver = campaign.receiver(index);
        const std::string tail = "," + field(receiver.label()) + "\n";
        // The verdict is taken over all ended cycles, assisted and unassisted together, unlike the
        // statistics above.
        const TtffVerdict verdict = TtffStatistics::Judge(receiver.outcomes(), criterion, receiver.errors());
        csv += std::string("verdict,") + (!verdict.decided ? "" : verdict.pass ? "pass" : "fail") + tail;
        // A decided verdict without a value means that the percentile fell on cycles counted as
        // endless. With a limit in metres these include cycles that did get a fix, but too far off
        // or with an unknown error. Before any cycle has ended, both cells are empty.
        csv += "reached_s," +
               (verdict.decided && !verdict.reached ? std::string("timeout") : seconds(verdict.reached)) + tail;
    }
    const TtffCampaignSettings& settings = campaign.settings();
    csv += "accuracy_m," + decimals(settings.accuracyMetres, 3) + "\n";
    const TtffReceiverSeries* first = campaign.receiverCount() > 0 ? &campaign.receiver(0) : nullptr;
    // Each cycle keeps the reference it was measured against, so the source is read from the first
    // receiver's first cycle; the campaign's current reference stands in only while there is no
    // such cycle.
    csv += std::string("reference,") +
           referenceSourceName(!first || first->cycles().empty() ? campaign.currentReference().source
                                                                 : first->cycles().front().reference.source) +
           "\n";
    return csv;
}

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
    std::snprintf(text, sizeof text, "%.*f", places, *value);
    return text;
}

std::string seconds(const std::optional<double>& value) { return decimals(value, 3); }

// The fix's errors, the receiver's RMS and its position, in the columns after the time.
std::string accuracyColumns(const TtffCycle& cycle) {
    constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
    const auto& position = cycle.position;
    return "," + decimals(cycle.horizontalError(), 3) + "," +
           decimals(cycle.error ? std::optional<double>(cycle.error->up) : std::nullopt, 3) + "," +
           decimals(cycle.receiverRms, 3) + "," +
           decimals(position ? std::optional<double>(position->latitude * kDegreesPerRadian) : std::nullopt, 9) + "," +
           decimals(position ? std::optional<double>(position->longitude * kDegreesPerRadian) : std::nullopt, 9) + "," +
           decimals(position ? std::optional<double>(position->height) : std::nullopt, 3);
}

}  // namespace

std::string ttffReport(const TtffCampaign& campaign) {
    std::string csv =
        "cycle,start,assistance,ttff_s,horizontal_error_m,vertical_error_m,receiver_rms_m,latitude_deg,longitude_deg,"
        "height_m\n";
    for (const TtffCycle& cycle : campaign.cycles()) {
        if (cycle.number > campaign.finishedCycles()) break;
        csv += std::to_string(cycle.number) + "," + formatDateTime(cycle.start) + "," +
               (cycle.assisted ? "full" : "none") + "," + (cycle.ttff ? seconds(cycle.ttff) : "timeout") +
               accuracyColumns(cycle) + "\n";
    }
    csv += "\nstatistic,assisted,unassisted\n";
    const TtffStatistics assisted = TtffStatistics::Of(campaign.outcomes(true), campaign.errors(true));
    const TtffStatistics unassisted = TtffStatistics::Of(campaign.outcomes(false), campaign.errors(false));
    auto count = [&](const char* name, int a, int u) {
        csv += std::string(name) + "," + std::to_string(a) + "," + std::to_string(u) + "\n";
    };
    auto value = [&](const char* name, std::optional<double> TtffStatistics::*field) {
        csv += std::string(name) + "," + seconds(assisted.*field) + "," + seconds(unassisted.*field) + "\n";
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

    const TtffCriterion& criterion = campaign.settings().criterion;
    const TtffVerdict verdict = TtffStatistics::Judge(campaign.outcomes(), criterion, campaign.errors());
    char head[128];
    std::snprintf(head, sizeof head, "\ncriterion,%g %% within %g s", criterion.percentile, criterion.limitSeconds);
    csv += head;
    if (criterion.limitMetres) {
        std::snprintf(head, sizeof head, " and %g m", *criterion.limitMetres);
        csv += head;
    }
    csv += "\n";
    csv += std::string("verdict,") + (!verdict.decided ? "" : verdict.pass ? "pass" : "fail") + "\n";
    csv +=
        "reached_s," + (verdict.decided && !verdict.reached ? std::string("timeout") : seconds(verdict.reached)) + "\n";
    const TtffCampaignSettings& settings = campaign.settings();
    csv += "accuracy_m," + decimals(settings.accuracyMetres, 3) + "\n";
    csv += std::string("reference,") +
           referenceSourceName(campaign.cycles().empty() ? campaign.currentReference().source
                                                         : campaign.cycles().front().reference.source) +
           "\n";
    return csv;
}

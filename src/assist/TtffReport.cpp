#include "assist/TtffReport.h"
#include "platform/DateTime.h"

#include <cstdio>
#include <optional>

namespace {

std::string seconds(const std::optional<double>& value) {
    if (!value) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", *value);
    return text;
}

}  // namespace

std::string ttffReport(const TtffCampaign& campaign) {
    std::string csv = "cycle,start,assistance,ttff_s\n";
    for (const TtffCycle& cycle : campaign.cycles()) {
        if (cycle.number > campaign.finishedCycles()) break;
        csv += std::to_string(cycle.number) + "," + formatDateTime(cycle.start) + "," +
               (cycle.assisted ? "full" : "none") + "," + (cycle.ttff ? seconds(cycle.ttff) : "timeout") + "\n";
    }
    csv += "\nstatistic,assisted,unassisted\n";
    const TtffStatistics assisted = TtffStatistics::Of(campaign.outcomes(true));
    const TtffStatistics unassisted = TtffStatistics::Of(campaign.outcomes(false));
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

    const TtffCriterion& criterion = campaign.settings().criterion;
    const TtffVerdict verdict = TtffStatistics::Judge(campaign.outcomes(), criterion);
    char head[96];
    std::snprintf(head, sizeof head, "\ncriterion,%g %% within %g s\n", criterion.percentile, criterion.limitSeconds);
    csv += head;
    csv += std::string("verdict,") + (!verdict.decided ? "" : verdict.pass ? "pass" : "fail") + "\n";
    csv +=
        "reached_s," + (verdict.decided && !verdict.reached ? std::string("timeout") : seconds(verdict.reached)) + "\n";
    return csv;
}

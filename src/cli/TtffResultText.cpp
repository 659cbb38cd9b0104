#include "cli/TtffResultText.h"

#include <cstdio>

std::string secondsText(const std::optional<double>& seconds) {
    if (!seconds) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", *seconds);
    return text;
}

std::string criterionText(const TtffCriterion& criterion) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %% within %g s", criterion.percentile, criterion.limitSeconds);
    return text;
}

std::string verdictText(const TtffVerdict& verdict, const TtffCriterion& criterion) {
    if (!verdict.decided) return "no cycle ended";
    char percentile[32];
    std::snprintf(percentile, sizeof percentile, "%g %%", criterion.percentile);
    const std::string head = std::string(verdict.pass ? "met: " : "not met: ") + percentile;
    if (!verdict.reached) return head + " falls on cycles without a fix";
    return head + " reached " + secondsText(verdict.reached) + " s";
}

std::string cycleLine(const TtffCycle& cycle) {
    return "cycle " + std::to_string(cycle.number) + ": " + (cycle.ttff ? secondsText(cycle.ttff) + " s" : "timeout");
}

std::string seriesSummary(const TtffCampaign& campaign) {
    const TtffStatistics s = TtffStatistics::Of(campaign.outcomes());
    const TtffCriterion& criterion = campaign.settings().criterion;
    std::string text = "cycles " + std::to_string(s.cycles) + ", fixes " + std::to_string(s.fixes) + ", timeouts " +
                       std::to_string(s.timeouts) + "\n";
    text += "mean " + secondsText(s.mean) + " s, median " + secondsText(s.median) + " s, stdev " +
            secondsText(s.standardDeviation) + " s\n";
    text += "p68 " + secondsText(s.percentile68) + " s, p95 " + secondsText(s.percentile95) + " s, min " +
            secondsText(s.minimum) + " s, max " + secondsText(s.maximum) + " s\n";
    text += "criterion " + criterionText(criterion) + ": " +
            verdictText(TtffStatistics::Judge(campaign.outcomes(), criterion), criterion) + "\n";
    return text;
}

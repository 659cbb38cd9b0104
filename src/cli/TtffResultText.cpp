#include "cli/TtffResultText.h"

#include <cstdio>

std::string secondsText(const std::optional<double>& seconds) {
    if (!seconds) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", *seconds);
    return text;
}

std::string metresText(const std::optional<double>& metres) {
    if (!metres) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *metres);
    return text;
}

std::string criterionText(const TtffCriterion& criterion) {
    char text[128];
    std::snprintf(text, sizeof text, "%g %% within %g s", criterion.percentile, criterion.limitSeconds);
    std::string result = text;
    if (criterion.limitMetres) {
        std::snprintf(text, sizeof text, " and %g m", *criterion.limitMetres);
        result += text;
    }
    return result;
}

std::string verdictText(const TtffVerdict& verdict, const TtffCriterion& criterion) {
    if (!verdict.decided) return "no cycle ended";
    char percentile[32];
    std::snprintf(percentile, sizeof percentile, "%g %%", criterion.percentile);
    const std::string head = std::string(verdict.pass ? "met: " : "not met: ") + percentile;
    if (!verdict.reached)
        return head + " falls on cycles without a fix" +
               (criterion.limitMetres ? " within " + metresText(criterion.limitMetres) + " m" : std::string());
    return head + " reached " + secondsText(verdict.reached) + " s";
}

std::string cycleLine(const TtffCycle& cycle) {
    std::string line =
        "cycle " + std::to_string(cycle.number) + ": " + (cycle.ttff ? secondsText(cycle.ttff) + " s" : "timeout");
    if (cycle.ttff && !cycle.position) line += ", position -";
    if (cycle.error)
        line += ", horizontal " + metresText(cycle.error->horizontal()) + " m, vertical " +
                metresText(cycle.error->up) + " m";
    if (cycle.receiverRms) line += ", rms " + metresText(cycle.receiverRms) + " m";
    if (cycle.coarseFixes > 0) line += ", " + std::to_string(cycle.coarseFixes) + " coarse";
    return line;
}

std::string seriesSummary(const TtffCampaign& campaign) {
    const TtffStatistics s = TtffStatistics::Of(campaign.receiver(0).outcomes(), campaign.receiver(0).errors());
    const TtffCriterion& criterion = campaign.settings().criterion;
    std::string text = "cycles " + std::to_string(s.cycles) + ", fixes " + std::to_string(s.fixes) + ", timeouts " +
                       std::to_string(s.timeouts) + "\n";
    text += "mean " + secondsText(s.mean) + " s, median " + secondsText(s.median) + " s, stdev " +
            secondsText(s.standardDeviation) + " s\n";
    text += "p68 " + secondsText(s.percentile68) + " s, p95 " + secondsText(s.percentile95) + " s, min " +
            secondsText(s.minimum) + " s, max " + secondsText(s.maximum) + " s\n";
    text += "horizontal error median " + metresText(s.errorMedian) + " m, p68 " + metresText(s.error68) + " m, p95 " +
            metresText(s.error95) + " m, max " + metresText(s.errorMaximum) + " m\n";
    const TtffCampaignSettings& settings = campaign.settings();
    text +=
        std::string("reference ") + referenceSourceName(campaign.receiver(0).cycles().empty()
                                                            ? campaign.currentReference().source
                                                            : campaign.receiver(0).cycles().front().reference.source);
    if (settings.accuracyMetres) text += ", accuracy gate " + metresText(settings.accuracyMetres) + " m";
    text += "\n";
    text +=
        "criterion " + criterionText(criterion) + ": " +
        verdictText(TtffStatistics::Judge(campaign.receiver(0).outcomes(), criterion, campaign.receiver(0).errors()),
                    criterion) +
        "\n";
    return text;
}

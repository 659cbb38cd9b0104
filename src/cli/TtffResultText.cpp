/*
 * Formats cycles, criteria and verdicts as text, the longer texts being put together from the
 * shorter ones. A value that is absent goes through secondsText or metresText and comes out as
 * "-", so the statistics lines keep their shape even when no cycle had a fix. Nothing is kept
 * between calls: seriesSummary works out the statistics and the verdict anew from the series each
 * time.
 */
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
    // %g drops trailing zeros, so 95.0 prints as "95" and 99.5 as "99.5".
    std::snprintf(text, sizeof text, "%g %% within %g s", criterion.percentile, criterion.limitSeconds);
    std::string result = text;
    if (criterion.limitMetres) {
        std::snprintf(text, sizeof text, " and %g m", *criterion.limitMetres);
        result += text;
    }
    return result;
}

std::string verdictText(const TtffVerdict& verdict, const TtffCriterion& criterion) {
    // Tested first, since pass and reached say nothing while no cycle has ended.
    if (!verdict.decided) return "no cycle ended";
    char percentile[32];
    std::snprintf(percentile, sizeof percentile, "%g %%", criterion.percentile);
    const std::string head = std::string(verdict.pass ? "met: " : "not met: ") + percentile;
    // Decided but without a time: the percentile falls among the cycles that do not count as
    // fixes. With a distance limit of 100 the text ends "without a fix within 100.00 m", as a fix
    // farther off does not count either.
    if (!verdict.reached)
        return head + " falls on cycles without a fix" +
               (criterion.limitMetres ? " within " + metresText(criterion.limitMetres) + " m" : std::string());
    return head + " reached " + secondsText(verdict.reached) + " s";
}

std::string cycleLine(const TtffCycle& cycle) {
    // A time to first fix takes precedence; without one, an empty failure text means that the
    // cycle timed out.
    const std::string outcome = cycle.ttff              ? secondsText(cycle.ttff) + " s"
                                : cycle.failure.empty() ? std::string("timeout")
                                                        : "failed: " + cycle.failure;
    std::string line = "cycle " + std::to_string(cycle.number) + ": " + outcome;
    // Said only of a cycle with a fix, as a timeout or failure has no position to miss.
    if (cycle.ttff && !cycle.position) line += ", position -";
    if (cycle.error)
        line += ", horizontal " + metresText(cycle.error->horizontal()) + " m, vertical " +
                metresText(cycle.error->up) + " m";
    if (cycle.receiverRms) line += ", rms " + metresText(cycle.receiverRms) + " m";
    if (cycle.coarseFixes > 0) line += ", " + std::to_string(cycle.coarseFixes) + " coarse";
    return line;
}

std::string seriesSummary(const TtffCampaign& campaign, int receiver) {
    const TtffReceiverSeries& series = campaign.receiver(receiver);
    const TtffStatistics s = TtffStatistics::Of(series.outcomes(), series.errors());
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
    // The source is the one recorded with the first cycle; the campaign's current reference is
    // named only while the series has no cycle.
    text += std::string("reference ") + referenceSourceName(series.cycles().empty()
                                                                ? campaign.currentReference().source
                                                                : series.cycles().front().reference.source);
    if (settings.accuracyMetres) text += ", accuracy gate " + metresText(settings.accuracyMetres) + " m";
    text += "\n";
    text += "criterion " + criterionText(criterion) + ": " +
            verdictText(TtffStatistics::Judge(series.outcomes(), criterion, series.errors()), criterion) + "\n";
    return text;
}

std::string labelledLines(const std::string& text, const std::string& label) {
    std::string labelled;
    // Each piece keeps its newline, and a newline at the very end starts no further line: "a\nb\n"
    // with label "x" gives "x: a\nx: b\n". Empty text stays empty.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        labelled += label + ": " + text.substr(start, next - start);
        start = next;
    }
    return labelled;
}

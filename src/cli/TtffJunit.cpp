/*
 * Builds the JUnit report of a TTFF campaign, one suite per receiver in the campaign's order. Each
 * finished cycle becomes a case with its time, accuracy properties and, if it went wrong, one
 * failure; a last case holds the verdict on the whole series. The campaign is only read.
 */
#include "cli/TtffJunit.h"

#include "cli/JunitSuite.h"
#include "cli/TtffResultText.h"

#include <QString>

#include <numbers>

namespace {

// The fix's accuracy as the cycle's properties: what the CSV report holds, names and all.
std::vector<std::pair<std::string, std::string>> cycleProperties(const TtffCycle& cycle) {
    std::vector<std::pair<std::string, std::string>> properties;
    // A value that is not known leaves its property out, so a reader can tell "not measured" from
    // zero. Twelve significant digits leave ten decimals for a latitude such as 55.7558123456.
    const auto add = [&properties](const char* name, const std::optional<double>& value) {
        if (value) properties.emplace_back(name, QString::number(*value, 'g', 12).toStdString());
    };
    add("horizontal_error_m", cycle.horizontalError());
    add("vertical_error_m", cycle.error ? std::optional<double>(cycle.error->up) : std::nullopt);
    add("receiver_rms_m", cycle.receiverRms);
    if (cycle.position) {
        // Positions are held in radians and reported in degrees: pi/4 becomes 45.
        add("latitude_deg", cycle.position->latitude * 180.0 / std::numbers::pi);
        add("longitude_deg", cycle.position->longitude * 180.0 / std::numbers::pi);
        add("height_m", cycle.position->height);
    }
    properties.emplace_back("coarse_fixes", std::to_string(cycle.coarseFixes));
    return properties;
}

// One receiver's suite.
JunitTestSuite receiverSuite(const TtffCampaign& campaign, const TtffReceiverSeries& receiver) {
    const TtffCampaignSettings& settings = campaign.settings();
    const TtffVerdict verdict = TtffStatistics::Judge(receiver.outcomes(), settings.criterion, receiver.errors());
    double total = 0;
    std::vector<JunitCase> cases;
    for (const TtffCycle& cycle : receiver.cycles()) {
        // A cycle still under way, or cut short, has a number above the finished count; stopping
        // here relies on cycles being stored in rising order.
        if (cycle.number > receiver.finishedCycles()) break;
        // A cycle that timed out took the whole wait; one its port failed is not timed.
        const double seconds = cycle.failure.empty() ? cycle.ttff.value_or(settings.waitLimitSeconds) : 0.0;
        // With a 120 s wait limit, a fix after 30 s, a timeout and a port failure add up to 30 +
        // 120 + 0 = 150 s.
        total += seconds;
        JunitCase c{"cycle " + std::to_string(cycle.number), secondsText(seconds), std::nullopt, std::string()};
        c.properties = cycleProperties(cycle);
        const TtffError error = cycle.horizontalError();
        // The port failure is tested first: such a cycle may have no fix time either, and would
        // otherwise be reported as a timeout.
        if (!cycle.failure.empty()) {
            c.failure = JunitCase::Failure{"port", cycle.failure};
        } else if (!cycle.ttff) {
            std::string message = QStringLiteral("no fix within %1 s").arg(settings.waitLimitSeconds).toStdString();
            if (settings.accuracyMetres)
                message = "no fix within " + metresText(settings.accuracyMetres) + " m of the reference within " +
                          std::to_string(settings.waitLimitSeconds) + " s (" + std::to_string(cycle.coarseFixes) +
                          " coarse)";
            c.failure = JunitCase::Failure{"timeout", message};
        } else if (settings.criterion.limitMetres && (!error || *error > *settings.criterion.limitMetres)) {
            // With a limit set, a fix whose distance from the reference is unknown fails as well,
            // since it cannot be shown to lie within the limit. A fix exactly at the limit passes.
            c.failure = JunitCase::Failure{
                "accuracy", "fix " + (error ? metresText(error) + " m" : std::string("at no known distance")) +
                                " from the reference, beyond " + metresText(settings.criterion.limitMetres) + " m"};
        }
        cases.push_back(std::move(c));
    }
    // The series verdict is judged from all outcomes together, apart from the cycles' own cases.
    // Its time is "0", so the cases still add up to the suite's total.
    JunitCase criterion{criterionText(settings.criterion), "0", std::nullopt, std::string()};
    if (!verdict.pass) criterion.failure = JunitCase::Failure{"criterion", verdictText(verdict, settings.criterion)};
    cases.push_back(std::move(criterion));
    return {receiver.label().empty() ? "ttff" : receiver.label(), "ttff", secondsText(total), std::move(cases)};
}

}  // namespace

std::string ttffJunit(const TtffCampaign& campaign) {
    std::vector<JunitTestSuite> suites;
    for (int index = 0; index < campaign.receiverCount(); ++index)
        suites.push_back(receiverSuite(campaign, campaign.receiver(index)));
    return junitSuites(suites);
}

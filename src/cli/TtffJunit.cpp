#include "cli/TtffJunit.h"

#include "cli/JunitSuite.h"
#include "cli/TtffResultText.h"

#include <QString>

std::string ttffJunit(const TtffCampaign& campaign, const std::string& label) {
    const TtffCampaignSettings& settings = campaign.settings();
    const TtffVerdict verdict = TtffStatistics::Judge(campaign.outcomes(), settings.criterion);
    double total = 0;
    for (const TtffOutcome& outcome : campaign.outcomes()) total += outcome.value_or(settings.waitLimitSeconds);

    std::vector<JunitCase> cases;
    for (const TtffCycle& cycle : campaign.cycles()) {
        if (cycle.number > campaign.finishedCycles()) break;
        // A cycle that timed out took the whole wait.
        JunitCase c{"cycle " + std::to_string(cycle.number),
                    secondsText(cycle.ttff.value_or(settings.waitLimitSeconds)), std::nullopt, std::string()};
        if (!cycle.ttff)
            c.failure = JunitCase::Failure{
                "timeout", QStringLiteral("no fix within %1 s").arg(settings.waitLimitSeconds).toStdString()};
        cases.push_back(std::move(c));
    }
    JunitCase criterion{criterionText(settings.criterion), "0", std::nullopt, std::string()};
    if (!verdict.pass) criterion.failure = JunitCase::Failure{"criterion", verdictText(verdict, settings.criterion)};
    cases.push_back(std::move(criterion));
    return junitSuite(label.empty() ? "ttff" : label, "ttff", secondsText(total), cases);
}

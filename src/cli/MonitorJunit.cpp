#include "cli/MonitorJunit.h"

#include "cli/JunitSuite.h"
#include "monitor/MonitorText.h"

std::string monitorJunit(const std::vector<ConditionResult>& results, const std::string& source, double seconds) {
    const std::string time = fixed(seconds, 1);
    std::vector<JunitCase> cases;
    for (const ConditionResult& result : results) {
        JunitCase c{result.name, time, std::nullopt, std::string()};
        // A met condition says what was measured; an unmet one says it as its failure.
        if (result.met)
            c.systemOut = result.detail;
        else
            c.failure = JunitCase::Failure{"condition", result.detail};
        cases.push_back(std::move(c));
    }
    return junitSuite("monitor " + source, "monitor", time, cases);
}
